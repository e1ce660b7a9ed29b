#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Everything the window asks of the user goes through here, so tests can answer with a script.
class Dialogs {
public:
    struct OpenFiles {
        QString initialFolder;
        QString filter;           // "description|pattern"
        QString defaultExtension; // with its ".", for example ".cfg"
        bool multiSelect = true;
    };

    virtual ~Dialogs() = default;

    // The error report: caption "Tarvolin", an error icon and OK. The text is shown as given.
    virtual void showError(const QString& text) = 0;
    // A plain message box with OK and no icon.
    virtual void showMessage(const QString& text, const QString& caption) = 0;
    // Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // A warning with two buttons named proceed and cancel; true for proceed. Cancel is the
    // default, so that Enter or Escape does nothing the player did not choose.
    virtual bool askToProceed(const QString& text, const QString& caption, const QString& proceed,
                              const QString& cancel) = 0;
    // The full paths chosen, or nothing when the dialog was cancelled.
    virtual std::optional<QStringList> chooseFiles(const OpenFiles& request) = 0;
};

#pragma once

#include "app/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>

// Records what the window showed and answers as the test told it to.
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        enum Kind { Error, Message, Question, FileChooser } kind;
        QString text;
        QString caption;
    };

    void showError(const QString& text) override;
    void showMessage(const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    // Answered from answers, as a question; the button names are kept in buttons.
    bool askToProceed(const QString& text, const QString& caption, const QString& proceed,
                      const QString& cancel) override;
    std::optional<QStringList> chooseFiles(const OpenFiles& request) override;

    QList<Shown> shown;
    QList<OpenFiles> fileRequests;
    QList<QStringList> buttons;
    std::deque<bool> answers;      // for questions; the test fails when none is left
    std::deque<QStringList> files; // for the file chooser; an empty list cancels
};

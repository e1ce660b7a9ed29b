#pragma once

#include "app/Dialogs.h"

class QWidget;

// The dialogs as real modal windows.
class QtDialogs : public Dialogs {
public:
    // Dialogs are centred over the owner once it is there.
    void setOwner(QWidget* window) { owner = window; }

    void showError(const QString& text) override;
    void showMessage(const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askToProceed(const QString& text, const QString& caption, const QString& proceed,
                      const QString& cancel) override;
    std::optional<QStringList> chooseFiles(const OpenFiles& request) override;

private:
    QWidget* owner = nullptr;
};

#pragma once

#include "app/Dialogs.h"

#include <QStringList>

// Dialogs for a bench's form: nothing shown, every question answered no, no file chosen; the
// errors kept, for a bench that checks none came.
class SilentDialogs : public Dialogs {
public:
    void showError(const QString& text) override { errors.append(text); }
    void showMessage(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    bool askToProceed(const QString&, const QString&, const QString&, const QString&) override {
        return false;
    }
    std::optional<QStringList> chooseFiles(const OpenFiles&) override { return std::nullopt; }
    QStringList errors;
};

/*
 * Stands in for real dialogs: calls are recorded in order, and answers come from queues that the
 * test fills beforehand, front first. An unexpected question fails the test but still returns a
 * refusal, so the calling code can finish.
 */
#include "support/FakeDialogs.h"

#include "app/ErrorReport.h"

#include <gtest/gtest.h>

void FakeDialogs::showError(const QString& text) {
    shown.append({Shown::Error, text, ErrorReport::caption});
}

void FakeDialogs::showMessage(const QString& text, const QString& caption) {
    shown.append({Shown::Message, text, caption});
}

bool FakeDialogs::askYesNo(const QString& text, const QString& caption) {
    shown.append({Shown::Question, text, caption});
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool FakeDialogs::askToProceed(const QString& text, const QString& caption, const QString& proceed,
                               const QString& cancel) {
    // Only this call adds to buttons, so its indices do not line up with those of shown.
    buttons.append({proceed, cancel});
    return askYesNo(text, caption);
}

std::optional<QStringList> FakeDialogs::chooseFiles(const OpenFiles& request) {
    shown.append({Shown::FileChooser, request.initialFolder, QString()});
    fileRequests.append(request);
    if (files.empty()) {
        ADD_FAILURE() << "unexpected file chooser";
        return std::nullopt;
    }
    // An empty list in the script stands for a cancelled dialog.
    const QStringList answer = files.front();
    files.pop_front();
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

#include "app/ErrorReport.h"

#include "base/Error.h"

#include <exception>

namespace ErrorReport {

QString text(const QString& message) {
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

bool run(Dialogs& dialogs, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return true;
    } catch (const Error& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Not an error object: shown as an error without a message.
    }
    dialogs.showError(text(message));
    return false;
}

} // namespace ErrorReport

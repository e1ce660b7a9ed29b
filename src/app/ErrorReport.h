#pragma once

#include "app/Dialogs.h"

#include <QString>
#include <functional>

// The one place that catches what escapes a handler and shows it to the user.
namespace ErrorReport {

inline const QString caption = QStringLiteral("Tarvolin");

// The message with a "." appended, unless it is empty or already ends in "." or a character that
// sorts before it (such as "!" or ")").
QString text(const QString& message);

// Runs the handler; an error that escapes it is shown through dialogs and ends only the handler.
// Returns false when an error was reported.
bool run(Dialogs& dialogs, const std::function<void()>& handler);

} // namespace ErrorReport

/*
 * Keeps the successful starts in order for a test to inspect.
 */
#include "support/RecordingStarter.h"

#include "base/Error.h"

void RecordingStarter::start(const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    // Throws before the append, so a failed start is not recorded.
    if (failure)
        throw Error(QStringLiteral("Cannot start \"%1\". %2").arg(program, *failure));
    starts.append({program, arguments, workingFolder});
}

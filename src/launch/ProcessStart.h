#pragma once

#include "launch/EngineLogScan.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

// How a watched engine ended: its exit status, or the signal that ended it.
struct EngineEnd {
    std::optional<int> exitStatus;
    std::optional<int> signal;

    friend bool operator==(const EngineEnd&, const EngineEnd&) = default;
};

// A started engine that can be watched for a while. Letting it go (destroying the watch) never
// ends the engine; it runs on, adopted by the system, and nothing is left behind as a zombie.
class EngineWatch {
public:
    virtual ~EngineWatch();
    // Readable once the engine has ended, for an event loop to watch (a QSocketNotifier); -1 when
    // the engine's end cannot be watched.
    virtual int descriptor() const = 0;
    // Waits up to timeout (zero: only looks) and returns how the engine ended, or nothing while it
    // runs. Once it has returned an end it returns that again.
    virtual std::optional<EngineEnd> waitFor(std::chrono::milliseconds timeout) = 0;
    // What the engine's output held, read as it went by; nothing until waitFor has returned the
    // engine's end, or when this watch does not see the output.
    virtual std::optional<EngineOutputSummary> outputSeen() const;
};

struct StartedEngine {
    // Nothing when this start cannot be watched.
    std::unique_ptr<EngineWatch> watch;
    // Where the engine's standard output and error go; nothing when the folder refused the log,
    // and then noLogReason says why and the output goes where the launcher's own goes.
    std::optional<QString> logPath;
    QString noLogReason;
};

// Starting the game engine. The seam lets the window's Start handler be tested without starting
// programs; SystemProcessStarter is the real thing on this platform.
class ProcessStarter {
public:
    virtual ~ProcessStarter();
    // Starts the program file and returns without waiting for it to finish. Throws Error
    // "Cannot start "<program>". <reason>" when the program cannot be started.
    virtual void start(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) = 0;
    // As start, with the engine's standard output and error sent to a log file at logPath that
    // replaces any earlier one, and a watch on the engine; a log the folder refuses never stops the
    // start. This default starts without either, for starters that have neither.
    virtual StartedEngine startWatched(const QString& program, const QStringList& arguments,
                                       const QString& workingFolder, const QString& logPath);
};

// Runs the program file itself, never a PATH search or a shell, in its own session: the engine
// keeps running after the launcher exits and is never left behind as the launcher's zombie. A
// relative program path is taken inside the working folder.
class SystemProcessStarter final : public ProcessStarter {
public:
    void start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override;
    // The engine is started by a process of its own, which copies its output into the log, kept
    // within 32 MiB (its first 31 MiB and its last 1 MiB), and tells the watch the engine's end and
    // what its output held (see EngineWatcher.h). Neither is the launcher's child: both survive it.
    StartedEngine startWatched(const QString& program, const QStringList& arguments,
                               const QString& workingFolder, const QString& logPath) override;
};

#pragma once

#include "launch/ProcessStart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// What became of an engine watched for the first seconds after Start, and the report the window
// shows when it failed. Exit statuses are not to be trusted alone (Quake3e exits with 0 after a
// crash signal), so an engine that ends with a fatal line in its log failed whatever its status.

inline constexpr std::chrono::milliseconds engineWatchTime{5000};
// The file the engine's output goes to, in the game folder.
extern const QString EngineLogName;

struct EngineOutcome {
    enum class State { Running, EndedCleanly, Failed };
    State state = State::Running;
    // Nothing while it runs.
    std::optional<EngineEnd> end;
    // The lines that say the engine hit a fatal error, in the log's order: the first
    // engineFatalLinesKept, and how many more there were.
    QStringList fatalLines;
    qsizetype moreFatalLines = 0;
    // The log's last lines, at most engineReportLines.
    QStringList lastLines;
    std::optional<QString> logPath;
    QString noLogReason;
    // A crash log the engine's output names and that exists.
    std::optional<QString> crashLog;
};

// Whether the engine prints line for a fatal error, by the rules of isFatalLineBytes.
bool isFatalLine(QStringView line);

// The crash log a line names: a path ending in "crashlog.txt", quoted or as a word, the file name
// ioquake3 writes its console into when it dies of an error.
std::optional<QString> crashLogNamedIn(QStringView line);

// The outcome from the engine's end, nothing while it runs, and what its output held. The crash
// log is taken as named; readEngineOutcome checks that it exists.
EngineOutcome judgeEngine(const std::optional<EngineEnd>& end, const EngineOutputSummary& output);
// The same over the whole of a log's text.
EngineOutcome judgeEngine(const std::optional<EngineEnd>& end, const QByteArray& log);

// judgeEngine over what the watch read of the engine's output as it went by; where the watch did
// not see it, over the end of the log file as it is now. Never reads more than the log's last
// MiB, so it takes moments however much the engine printed.
EngineOutcome readEngineOutcome(const std::optional<EngineEnd>& end, const StartedEngine& started);

// Waits, blocking, up to timeout for the engine to end, then judges it. For callers without an
// event loop; the window watches descriptor() instead and calls readEngineOutcome.
EngineOutcome watchStartedEngine(StartedEngine& started, std::chrono::milliseconds timeout);

// "ended by signal 11 (SIGSEGV, Segmentation fault)", "ended with exit status 3", ...
QString engineEndText(const EngineEnd& end);

// The report for a failed start: what ended the engine, the fatal lines, the log's last lines,
// the log's path (or why no log was kept) and the crash log.
QString engineFailureReport(const EngineOutcome& outcome, const QString& program);

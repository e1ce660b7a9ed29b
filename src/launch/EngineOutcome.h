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
// What the report shows of the log's end.
inline constexpr qsizetype engineReportLines = 15;
// The file the engine's output goes to, in the game folder.
extern const QString EngineLogName;

struct EngineOutcome {
    enum class State { Running, EndedCleanly, Failed };
    State state = State::Running;
    // Nothing while it runs.
    std::optional<EngineEnd> end;
    // The lines that say the engine hit a fatal error, in the log's order.
    QStringList fatalLines;
    // The log's last lines, at most engineReportLines.
    QStringList lastLines;
    std::optional<QString> logPath;
    QString noLogReason;
    // A crash log the engine's output names and that exists.
    std::optional<QString> crashLog;
};

// Whether the engine prints line for a fatal error: it begins, after colour codes and blanks,
// with "ERROR:" (ioquake3's Com_Error, framed by a line of stars, and its "ERROR: couldn't ..."
// lines) or "Sys_Error" (id's and Quake3e's Sys_Error, "Sys_Error: ..."), or it holds "fatal
// crashed:", the shutdown line ioquake3 prints before its Sys_Error, which prints the bare message
// ("----- Server Shutdown (Server fatal crashed: VM_Create on game failed) -----", then exit 3).
bool isFatalLine(QStringView line);

// The crash log a line names: a path ending in "crashlog.txt", quoted or as a word, the file name
// ioquake3 writes its console into when it dies of an error.
std::optional<QString> crashLogNamedIn(QStringView line);

// The outcome from the engine's end, nothing while it runs, and its log's text. The crash log is
// taken as named; readEngineOutcome checks that it exists.
EngineOutcome judgeEngine(const std::optional<EngineEnd>& end, const QByteArray& log);

// judgeEngine over the started engine's log file, read now.
EngineOutcome readEngineOutcome(const std::optional<EngineEnd>& end, const StartedEngine& started);

// Waits, blocking, up to timeout for the engine to end, then judges it. For callers without an
// event loop; the window watches descriptor() instead and calls readEngineOutcome.
EngineOutcome watchStartedEngine(StartedEngine& started, std::chrono::milliseconds timeout);

// "ended by signal 11 (SIGSEGV, Segmentation fault)", "ended with exit status 3", ...
QString engineEndText(const EngineEnd& end);

// The report for a failed start: what ended the engine, the fatal lines, the log's last lines,
// the log's path (or why no log was kept) and the crash log.
QString engineFailureReport(const EngineOutcome& outcome, const QString& program);

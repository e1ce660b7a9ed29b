/*
 * Turns an engine's end and the output it left into a verdict and a text for the user.
 * readEngineOutcome takes the output summary from the watch, or failing that from the end of the
 * log file, and passes it to judgeEngine, which sets the state without touching the disk.
 * watchStartedEngine does the same after a blocking wait. engineFailureReport then builds its
 * message from the finished outcome alone, with engineEndText wording the end.
 */
#include "launch/EngineOutcome.h"

#include "launch/BoundedLogFile.h"

#include <QFile>
#include <QRegularExpression>
#include <cstring>

const QString EngineLogName = QStringLiteral("tarvolin-engine.log");

namespace {

// Where the watch did not see the output, its end is read from the log: the end the log keeps
// on disk past its head.
constexpr qint64 logEndBytes = qint64(BoundedLogFile::engineTailBytes);

EngineOutputSummary summaryOfLogEnd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A log shorter than logEndBytes is read from its beginning, where the first line is whole and
    // must stay.
    const qint64 start = std::max<qint64>(0, file.size() - logEndBytes);
    if (!file.seek(start))
        return {};
    QByteArray end = file.read(logEndBytes);
    // Begun inside a line: what comes before the first line end is no line.
    if (start > 0)
        end.remove(0, end.indexOf('\n') + 1);
    return summariseEngineOutput(end);
}

} // namespace

bool isFatalLine(QStringView line) {
    const QByteArray bytes = line.toUtf8();
    return isFatalLineBytes(bytes.constData(), std::size_t(bytes.size()));
}

// The quoted form is tried first, so a path with blanks survives: "/my games/crashlog.txt" in
// quotes is taken whole, while without quotes the match begins after the last blank, at
// games/crashlog.txt.
std::optional<QString> crashLogNamedIn(QStringView line) {
    static const QRegularExpression path(
        QStringLiteral(R"re("([^"]*crashlog\.txt)"|((?:[^\s"']*/)?crashlog\.txt)\b)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = path.match(line.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // Just one of the two groups takes part in a match; the other is empty.
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

EngineOutcome judgeEngine(const std::optional<EngineEnd>& end, const EngineOutputSummary& output) {
    EngineOutcome outcome;
    outcome.end = end;
    outcome.fatalLines = output.fatalLines;
    // fatalLineCount also counts lines that were not kept: 13 seen with 10 kept gives 3 more.
    outcome.moreFatalLines =
        std::max<qsizetype>(0, output.fatalLineCount - output.fatalLines.size());
    outcome.lastLines = output.lastLines;
    for (const QString& line : output.crashLogMentions)
        if (!outcome.crashLog)
            outcome.crashLog = crashLogNamedIn(line);
    // Without an end the state is Running even if fatal lines were seen. An end without an exit
    // status compares unequal to 0 and so counts as Failed.
    if (!end)
        outcome.state = EngineOutcome::State::Running;
    else if (end->exitStatus == 0 && output.fatalLineCount == 0)
        outcome.state = EngineOutcome::State::EndedCleanly;
    else
        outcome.state = EngineOutcome::State::Failed;
    return outcome;
}

EngineOutcome judgeEngine(const std::optional<EngineEnd>& end, const QByteArray& log) {
    return judgeEngine(end, summariseEngineOutput(log));
}

EngineOutcome readEngineOutcome(const std::optional<EngineEnd>& end, const StartedEngine& started) {
    std::optional<EngineOutputSummary> output =
        started.watch ? started.watch->outputSeen() : std::nullopt;
    if (!output && started.logPath)
        output = summaryOfLogEnd(*started.logPath);
    // With neither a watch's summary nor a readable log, the exit status alone decides.
    EngineOutcome outcome = judgeEngine(end, output.value_or(EngineOutputSummary{}));
    outcome.logPath = started.logPath;
    outcome.noLogReason = started.noLogReason;
    if (outcome.crashLog && !QFile::exists(*outcome.crashLog))
        outcome.crashLog.reset();
    return outcome;
}

// When no end comes back, whether the time ran out or there is no watch, the outcome is Running.
EngineOutcome watchStartedEngine(StartedEngine& started, std::chrono::milliseconds timeout) {
    const std::optional<EngineEnd> end =
        started.watch ? started.watch->waitFor(timeout) : std::nullopt;
    return readEngineOutcome(end, started);
}

QString engineEndText(const EngineEnd& end) {
    if (end.signal) {
        // The abbreviation comes without its "SIG", which the text adds, and is null for an
        // unknown signal number.
        const char* abbreviation = sigabbrev_np(*end.signal);
        const char* description = strsignal(*end.signal);
        return QStringLiteral("ended by signal %1 (SIG%2, %3)")
            .arg(*end.signal)
            .arg(QString::fromLocal8Bit(abbreviation ? abbreviation : "?"),
                 QString::fromLocal8Bit(description ? description : "unknown"));
    }
    return QStringLiteral("ended with exit status %1").arg(end.exitStatus.value_or(-1));
}

QString engineFailureReport(const EngineOutcome& outcome, const QString& program) {
    // Both values go in with one arg call, so a "%2" within the program's name stays as it is.
    QString text = outcome.end ? QStringLiteral("The game \"%1\" %2 soon after it started")
                                     .arg(program, engineEndText(*outcome.end))
                               : QStringLiteral("The game \"%1\" is running").arg(program);
    if (!outcome.fatalLines.isEmpty()) {
        text += QStringLiteral(", reporting a fatal error:\n") + outcome.fatalLines.join(u'\n');
        if (outcome.moreFatalLines > 0)
            text += QStringLiteral("\n… and %1 more such lines").arg(outcome.moreFatalLines);
    } else
        text += u'.';
    if (outcome.logPath) {
        if (outcome.lastLines.isEmpty())
            text += QStringLiteral("\n\nIts log is empty: %1").arg(*outcome.logPath);
        else
            text += QStringLiteral("\n\nThe last lines of its log, %1:\n%2")
                        .arg(*outcome.logPath, outcome.lastLines.join(u'\n'));
    } else {
        text += QStringLiteral("\n\nNo log of its output was kept: %1.").arg(outcome.noLogReason);
    }
    if (outcome.crashLog)
        text += QStringLiteral("\n\nIts crash log: %1").arg(*outcome.crashLog);
    return text;
}

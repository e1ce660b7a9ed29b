#include "launch/EngineOutcome.h"

#include <QFile>
#include <QRegularExpression>
#include <cstring>

const QString EngineLogName = QStringLiteral("tarvolin-engine.log");

namespace {

// Colour codes ("^1") and terminal colour sequences (ioquake3 turns the former into the latter
// when its output is a terminal) before the text.
QStringView withoutLeadingColours(QStringView line) {
    for (;;) {
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
            line = line.sliced(1);
        if (line.size() >= 2 && line.front() == u'^' && line.at(1) != u'^') {
            line = line.sliced(2);
        } else if (line.size() >= 2 && line.front() == u'\x1b' && line.at(1) == u'[') {
            qsizetype end = 2;
            while (end < line.size() && !line.at(end).isLetter())
                ++end;
            line = line.sliced(qMin(end + 1, line.size()));
        } else {
            return line;
        }
    }
}

QStringList linesOf(const QByteArray& log) {
    QString text = QString::fromLocal8Bit(log);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool isFatalLine(QStringView line) {
    const QStringView text = withoutLeadingColours(line);
    return text.startsWith(u"ERROR:", Qt::CaseInsensitive) ||
           text.startsWith(u"Sys_Error", Qt::CaseInsensitive) ||
           text.contains(u"fatal crashed:", Qt::CaseInsensitive);
}

std::optional<QString> crashLogNamedIn(QStringView line) {
    static const QRegularExpression path(
        QStringLiteral(R"re("([^"]*crashlog\.txt)"|((?:[^\s"']*/)?crashlog\.txt)\b)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = path.match(line.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

EngineOutcome judgeEngine(const std::optional<EngineEnd>& end, const QByteArray& log) {
    EngineOutcome outcome;
    outcome.end = end;
    const QStringList lines = linesOf(log);
    for (const QString& line : lines) {
        if (isFatalLine(line))
            outcome.fatalLines.append(line);
        if (!outcome.crashLog)
            outcome.crashLog = crashLogNamedIn(line);
    }
    outcome.lastLines = lines.mid(qMax<qsizetype>(0, lines.size() - engineReportLines));
    if (!end)
        outcome.state = EngineOutcome::State::Running;
    else if (end->exitStatus == 0 && outcome.fatalLines.isEmpty())
        outcome.state = EngineOutcome::State::EndedCleanly;
    else
        outcome.state = EngineOutcome::State::Failed;
    return outcome;
}

EngineOutcome readEngineOutcome(const std::optional<EngineEnd>& end, const StartedEngine& started) {
    QByteArray log;
    if (started.logPath) {
        QFile file(*started.logPath);
        if (file.open(QIODevice::ReadOnly))
            log = file.readAll();
    }
    EngineOutcome outcome = judgeEngine(end, log);
    outcome.logPath = started.logPath;
    outcome.noLogReason = started.noLogReason;
    if (outcome.crashLog && !QFile::exists(*outcome.crashLog))
        outcome.crashLog.reset();
    return outcome;
}

EngineOutcome watchStartedEngine(StartedEngine& started, std::chrono::milliseconds timeout) {
    const std::optional<EngineEnd> end =
        started.watch ? started.watch->waitFor(timeout) : std::nullopt;
    return readEngineOutcome(end, started);
}

QString engineEndText(const EngineEnd& end) {
    if (end.signal) {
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
    QString text = outcome.end ? QStringLiteral("The game \"%1\" %2 soon after it started")
                                     .arg(program, engineEndText(*outcome.end))
                               : QStringLiteral("The game \"%1\" is running").arg(program);
    if (!outcome.fatalLines.isEmpty())
        text += QStringLiteral(", reporting a fatal error:\n") + outcome.fatalLines.join(u'\n');
    else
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

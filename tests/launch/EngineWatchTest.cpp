/*
 * Runs real child processes, a demo engine and a loud one, to check how a started engine is
 * watched, logged and judged. startWatched returns a StartedEngine that holds the watch;
 * watchStartedEngine waits until the engine ends or the time is up and gives an EngineOutcome,
 * which engineFailureReport turns into text. Resetting the watch lets the engine run on under a
 * parent process that keeps relaying its output to the log. The EngineOutcome test starts nothing
 * and feeds judgeEngine fixed text instead.
 */
#include "base/Error.h"
#include "helpers/LoudEngine.h"
#include "launch/BoundedLogFile.h"
#include "launch/EngineOutcome.h"
#include "support/DemoEngine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using State = EngineOutcome::State;
using namespace std::chrono_literals;

// Long enough never to be reached by an engine that ends: the watch returns at its end.
constexpr auto generous = 60s;

// Program, working folder and log all lie in the one game folder, so a second start in the same
// folder writes to the same log path.
StartedEngine startDemo(const GameFolder& game, const QStringList& arguments) {
    return SystemProcessStarter().startWatched(installDemoEngine(game), arguments, game.path(),
                                               game.pathOf(EngineLogName));
}

TEST(EngineWatch, AFailingEngineIsReportedWithWhatEndedItAndItsLog) {
    struct Case {
        QStringList arguments;
        // Holds an exit status or a signal, with the other left empty: {3, nullopt} is an exit
        // with status 3, {nullopt, SIGSEGV} a death by signal.
        EngineEnd end;
        QString fatalLine; // empty: none expected
        bool crashLog;
    };
    const Case cases[] = {
        {{"+exec", "crash.cfg"}, {std::nullopt, SIGSEGV}, {}, false},
        {{"+map", "nosuchmap"},
         {3, std::nullopt},
         "ERROR: Can't find map maps/nosuchmap.bsp",
         false},
        // Exit status 0 after a fatal error, as Quake3e does.
        {{"+exec", "fatal.cfg"}, {0, std::nullopt}, "Sys_Error: VM_Create on game failed", true},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no log or crash log of the case before can be taken
        // for this one's.
        const GameFolder game;
        game.makeFolder(QStringLiteral("baseq3"));
        StartedEngine started = startDemo(game, c.arguments);
        ASSERT_TRUE(started.watch);
        const EngineOutcome outcome = watchStartedEngine(started, generous);
        EXPECT_EQ(outcome.state, State::Failed) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.end, c.end) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.fatalLines,
                  c.fatalLine.isEmpty() ? QStringList{} : QStringList{c.fatalLine});
        EXPECT_EQ(outcome.logPath, game.pathOf(EngineLogName));
        ASSERT_FALSE(outcome.lastLines.isEmpty());
        // Holds just when there are at most 15 lines: 16 would be compared with min(16, 15) = 15
        // and fail.
        EXPECT_EQ(outcome.lastLines.size(), std::min<qsizetype>(outcome.lastLines.size(), 15));
        EXPECT_EQ(outcome.crashLog.has_value(), c.crashLog);
        if (c.crashLog) {
            EXPECT_EQ(*outcome.crashLog, game.pathOf(QStringLiteral("baseq3/crashlog.txt")));
        }
        const QString report = engineFailureReport(outcome, QStringLiteral("demo-engine"));
        EXPECT_TRUE(report.contains(engineEndText(c.end))) << report.toStdString();
        EXPECT_TRUE(report.contains(outcome.lastLines.back())) << report.toStdString();
        EXPECT_TRUE(report.contains(game.pathOf(EngineLogName))) << report.toStdString();
        // The watch has to collect the exit status of the ended child; otherwise it would stay
        // behind as a zombie of this process.
        EXPECT_EQ(zombieChildren().size(), 0);
    }
    EXPECT_EQ(engineEndText({std::nullopt, SIGSEGV}),
              QStringLiteral("ended by signal 11 (SIGSEGV, Segmentation fault)"));
}

TEST(EngineWatch, AnEngineThatEndsWellEndsCleanlyAndOneStillRunningAtTheDeadlineRunsOn) {
    const GameFolder game;
    game.makeFolder(QStringLiteral("baseq3"));
    StartedEngine ended = startDemo(game, {"+set", "fs_game", "baseq3"});
    EXPECT_EQ(watchStartedEngine(ended, generous).state, State::EndedCleanly);

    // This config keeps the demo engine running until it is killed, so the short wait below runs
    // out with the engine alive.
    StartedEngine running = startDemo(game, {"+exec", "hang.cfg"});
    ASSERT_TRUE(running.watch);
    const EngineOutcome outcome = watchStartedEngine(running, 50ms);
    EXPECT_EQ(outcome.state, State::Running);
    // A running engine has neither an exit status nor a signal to report yet.
    EXPECT_FALSE(outcome.end);
    const QString engine = game.pathOf(QStringLiteral("demo-engine"));
    running.watch.reset();
    // Let go, the engine runs on, no longer watched and no child of this process.
    const QList<pid_t> engines = processesRunning(engine);
    ASSERT_EQ(engines.size(), 1);
    EXPECT_NE(parentOf(engines.front()), getpid());
    EXPECT_EQ(zombieChildren().size(), 0);
    // The engine is no child of this process, so waitpid cannot wait for it; the loop below looks
    // at the list of processes until it is gone.
    kill(engines.front(), SIGKILL);
    QDeadlineTimer deadline(generous);
    while (!processesRunning(engine).isEmpty() && !deadline.hasExpired())
        std::this_thread::yield();
    EXPECT_EQ(zombieChildren().size(), 0);
}

TEST(EngineWatch, EachStartReplacesTheLogAndARefusedLogNeverStopsTheStart) {
    const GameFolder game;
    game.makeFolder(QStringLiteral("baseq3"));
    game.write(EngineLogName, "an older start's output\n");
    StartedEngine first = startDemo(game, {"+set", "first", "1"});
    // Watched to its end before the next start, so the first engine has finished its output when
    // the second one replaces the log.
    watchStartedEngine(first, generous);
    StartedEngine second = startDemo(game, {"+set", "second", "1"});
    watchStartedEngine(second, generous);
    const QString log = fileText(game.pathOf(EngineLogName));
    EXPECT_TRUE(log.contains(QStringLiteral("command 1: [set second 1]"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("first"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("an older start"))) << log.toStdString();

    const GameFolder refusing;
    refusing.makeFolder(QStringLiteral("baseq3"));
    // A folder under the log's own name makes it impossible to open a file there, whatever the
    // user's rights.
    refusing.makeFolder(EngineLogName);
    StartedEngine started = startDemo(refusing, {"+map", "nosuchmap"});
    EXPECT_FALSE(started.logPath);
    EXPECT_FALSE(started.noLogReason.isEmpty());
    const EngineOutcome outcome = watchStartedEngine(started, generous);
    // Without a log there is no text to search for fatal lines, so the exit status 3 alone makes
    // this a failure.
    EXPECT_EQ(outcome.end, (EngineEnd{3, std::nullopt})) << "only the exit is watched";
    EXPECT_EQ(outcome.state, State::Failed);
    EXPECT_TRUE(
        engineFailureReport(outcome, QStringLiteral("demo-engine"))
            .contains(QStringLiteral("No log of its output was kept: ") + started.noLogReason));
    // Only files are listed, so the folder made above does not count; a log put under a similar
    // name instead would show up here.
    EXPECT_EQ(QDir(refusing.path()).entryList({EngineLogName + u'*'}, QDir::Files), QStringList{});
}

// Far above every buffer on the way (the pipe's MiB, the watcher's reads, the log's 32 MiB) and
// quick to print.
constexpr qint64 floodBytes = 200'000'000;
// The log's most: its head, its end and the line between.
constexpr qint64 logBytesAtMost =
    qint64(BoundedLogFile::engineHeadBytes + BoundedLogFile::engineTailBytes) + 256;

// Gives 21 last lines, the fatal one at the very end. The other fatal line comes halfway through
// the filler, about 100 MB in: past the head that the log keeps and long before its tail.
LoudEnginePlan floodEndingInAFatalError() {
    LoudEnginePlan plan;
    plan.fillerBytes = floodBytes;
    plan.middleLine = QStringLiteral("Sys_Error: halfway through the flood");
    for (int i = 1; i <= 20; ++i)
        plan.lastLines.append(QStringLiteral("closing line %1").arg(i));
    plan.lastLines.append(QStringLiteral("ERROR: flooded out"));
    plan.exitStatus = 3;
    return plan;
}

// Asks the condition before it looks at the deadline, so something already true succeeds even with
// a timeout of 0, and the condition gets one more try after the last sleep.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = generous) {
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(EngineWatch, AnEngineFloodingItsOutputIsReportedWithItsFatalLinesInBoundedMemory) {
    const GameFolder game;
    const LoudEnginePlan plan = floodEndingInAFatalError();
    writeLoudEnginePlan(game, plan);
    // Taken before the start because a peak does not fall again: only the difference shows what
    // the watching added. Holding the whole 200 MB of output would break the 100 MB limit below.
    const qint64 peakBefore = peakMemoryBytes();
    StartedEngine started = SystemProcessStarter().startWatched(
        QStringLiteral(LOUD_ENGINE), {}, game.path(), game.pathOf(EngineLogName));
    const EngineOutcome outcome = watchStartedEngine(started, generous);

    EXPECT_LT(peakMemoryBytes() - peakBefore, 100'000'000) << "bytes more at the peak";
    EXPECT_EQ(outcome.state, State::Failed);
    EXPECT_EQ(outcome.end, (EngineEnd{3, std::nullopt}));
    // The first of these has left the log by the time the engine ends, so fatal lines must be
    // gathered while the output passes by; reading the log afterwards would find only the second.
    EXPECT_EQ(outcome.fatalLines, QStringList({plan.middleLine, plan.lastLines.back()}));
    // Drops the first 21 - engineReportLines of the closing lines, so that the fatal line stays
    // the last one reported.
    EXPECT_EQ(outcome.lastLines, plan.lastLines.mid(plan.lastLines.size() - engineReportLines));
    const QString report = engineFailureReport(outcome, QStringLiteral("loud-engine"));
    EXPECT_TRUE(report.contains(plan.middleLine)) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("closing line 20\nERROR: flooded out")))
        << report.toStdString();

    // The log keeps its start and its end; the middle line is gone from it, not from the report.
    const QString log = game.pathOf(EngineLogName);
    EXPECT_LE(QFileInfo(log).size(), logBytesAtMost);
    const QByteArray bytes = fileBytes(log);
    EXPECT_TRUE(bytes.startsWith("filler 000000000000: ")) << bytes.left(100).toStdString();
    EXPECT_TRUE(bytes.endsWith("closing line 19\nclosing line 20\nERROR: flooded out\n"));
    EXPECT_TRUE(bytes.contains(" bytes of the engine's output left out here; its log keeps the "
                               "first 31 MiB and the last 1 MiB]\n"));
    EXPECT_FALSE(bytes.contains(plan.middleLine.toUtf8()));
}

TEST(EngineWatch, AnEngineFloodingPastTheWatchRunsOnUnhinderedAndItsLogStaysBounded) {
    const GameFolder game;
    LoudEnginePlan plan = floodEndingInAFatalError();
    plan.endedMark = QStringLiteral("ended");
    writeLoudEnginePlan(game, plan);
    StartedEngine started = SystemProcessStarter().startWatched(
        QStringLiteral(LOUD_ENGINE), {}, game.path(), game.pathOf(EngineLogName));
    // With no time to wait, the watch returns at once while most of the flood is still to come.
    ASSERT_EQ(watchStartedEngine(started, 0ms).state, State::Running);
    started.watch.reset();

    // Read to its end with nobody watching: the engine never waits on a full pipe.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(game.pathOf(plan.endedMark)); }));
    const QString log = game.pathOf(EngineLogName);
    // The engine can be done before its last bytes have reached the log, so the end of the log is
    // waited for separately, and the size is checked only after that.
    EXPECT_TRUE(waitUntil([&] { return fileBytes(log).endsWith("ERROR: flooded out\n"); }));
    EXPECT_LE(QFileInfo(log).size(), logBytesAtMost);
    EXPECT_TRUE(fileBytes(log).startsWith("filler 000000000000: "));
    EXPECT_EQ(zombieChildren().size(), 0);
}

// Gives the memory a process holds for itself, without mapped files, or -1 if the process is gone
// or has no such line. The number is in kB behind the 8 characters of "RssAnon:", so "RssAnon:
// 1234 kB" gives 1234 * 1024 = 1,263,616 bytes.
qint64 residentAnonymousBytes(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// It may run for hours after the launcher: it must not keep the launcher's lock, display
// connection or memory.
TEST(EngineWatch, WhatRelaysTheLogPastTheWatchHoldsNothingOfTheLaunchers) {
    const GameFolder game;
    game.makeFolder(QStringLiteral("baseq3"));
    // Opened as a library might, without close-on-exec: only the write end's holders keep the
    // read end from its end of file.
    int launcherPipe[2];
    ASSERT_EQ(pipe(launcherPipe), 0);
    // Memory of the launcher's own, which a mere copy of it would hold too.
    std::vector<char> launcherMemory(120'000'000, 'm');
    // Started only once the pipe and the memory exist, since a new process can inherit only what
    // is there at that moment.
    StartedEngine started = startDemo(game, {"+exec", "hang.cfg"});
    ASSERT_EQ(watchStartedEngine(started, 0ms).state, State::Running);
    started.watch.reset();
    const QString engine = game.pathOf(QStringLiteral("demo-engine"));
    const QList<pid_t> engines = processesRunning(engine);
    ASSERT_EQ(engines.size(), 1);
    // Once the watch is let go, the engine's parent is the process that relays its log; it is
    // found this way because StartedEngine is not asked for it.
    const pid_t relay = parentOf(engines.front());

    // Named once it has started afresh.
    EXPECT_TRUE(waitUntil(
        [&] { return fileText(QStringLiteral("/proc/%1/comm").arg(relay)) == u"tarvolin-log\n"; }));
    // A plain fork would still show the launcher's 120 MB here, far over the limit; a process that
    // has started a new program has dropped them.
    EXPECT_LT(residentAnonymousBytes(relay), 20'000'000) << "bytes of its own";
    // This process's own write end has to go first, or the read end would never see its end of
    // file and the poll would blame another process.
    close(launcherPipe[1]);
    pollfd readEnd{launcherPipe[0], POLLIN, 0};
    // Nothing is ever written to the pipe, so a result of 1 means that the last write end was
    // closed; poll reports that hang-up without being asked for it. If anyone still holds one, it
    // gives 0 after 10 seconds.
    EXPECT_EQ(poll(&readEnd, 1, 10000), 1) << "another process holds the write end";
    close(launcherPipe[0]);
    // Reads the memory after the measurement, so it is still in use while the relay is measured.
    EXPECT_EQ(launcherMemory.at(12345), 'm');
    // The hanging engine would outlive the test otherwise.
    kill(engines.front(), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return processesRunning(engine).isEmpty(); }));
}

TEST(EngineWatch, AProgramThatCannotStartIsReportedAsWithoutAWatch) {
    const GameFolder game;
    const QString missing = game.pathOf(QStringLiteral("missing.x86"));
    try {
        SystemProcessStarter().startWatched(missing, {}, game.path(), game.pathOf(EngineLogName));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The message carries the system's own reason, so the failure to run the program has to
        // travel back from the child to the caller.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot start \"%1\". No such file or directory").arg(missing));
    }
    // The child that could not become the engine has to be collected as well.
    EXPECT_EQ(zombieChildren().size(), 0);
}

TEST(EngineOutcome, FatalLinesAndCrashLogsAreFoundAsEnginesPrintThem) {
    const QByteArray log =
        "execing default.cfg\n"
        "********************\n"
        "ERROR: Couldn't load default.cfg\n"
        "\x1b[31m^1Sys_Error: Hunk_Alloc failed\x1b[0m\n"
        "couldn't exec autoexec.cfg\n"
        "----- Server Shutdown (Server fatal crashed: VM_Create on game failed) -----\n"
        "No ERROR: here\r\n"
        "Error. See \"/home/p/.q3a/defrag/crashlog.txt\" for details.\n";
    // Exit status 0 would count as a clean end, so the fatal lines alone make this a failure. A
    // line counts when its text begins with the error mark, after any colour codes, which are kept
    // in the result; "No ERROR: here" has the mark further in and is left out.
    const EngineOutcome outcome = judgeEngine(EngineEnd{0, std::nullopt}, log);
    EXPECT_EQ(outcome.state, State::Failed);
    EXPECT_EQ(
        outcome.fatalLines,
        QStringList(
            {"ERROR: Couldn't load default.cfg", "\x1b[31m^1Sys_Error: Hunk_Alloc failed\x1b[0m",
             "----- Server Shutdown (Server fatal crashed: VM_Create on game failed) -----"}));
    EXPECT_EQ(outcome.crashLog, QStringLiteral("/home/p/.q3a/defrag/crashlog.txt"));
    // All 8 lines are there, and the line break at the end adds no empty ninth.
    EXPECT_EQ(outcome.lastLines.size(), 8);
    EXPECT_EQ(judgeEngine(EngineEnd{0, std::nullopt}, "ok\n").state, State::EndedCleanly);
    EXPECT_EQ(judgeEngine(EngineEnd{1, std::nullopt}, "ok\n").state, State::Failed);
    // Without an end the engine counts as running, even though this log is full of fatal lines.
    EXPECT_EQ(judgeEngine(std::nullopt, log).state, State::Running);
    QByteArray many;
    for (int i = 1; i <= 40; ++i)
        many += "line " + QByteArray::number(i) + '\n';
    // With more lines than a report takes, the oldest are dropped and the newest kept in order.
    const QStringList last = judgeEngine(EngineEnd{2, std::nullopt}, many).lastLines;
    EXPECT_EQ(last.size(), engineReportLines);
    EXPECT_EQ(last.back(), QStringLiteral("line 40"));
}

} // namespace

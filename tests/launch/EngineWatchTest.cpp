#include "base/Error.h"
#include "launch/EngineOutcome.h"
#include "support/DemoEngine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using State = EngineOutcome::State;
using namespace std::chrono_literals;

// Long enough never to be reached by an engine that ends: the watch returns at its end.
constexpr auto generous = 60s;

StartedEngine startDemo(const GameFolder& game, const QStringList& arguments) {
    return SystemProcessStarter().startWatched(installDemoEngine(game), arguments, game.path(),
                                               game.pathOf(EngineLogName));
}

TEST(EngineWatch, AFailingEngineIsReportedWithWhatEndedItAndItsLog) {
    struct Case {
        QStringList arguments;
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
        EXPECT_EQ(outcome.lastLines.size(), std::min<qsizetype>(outcome.lastLines.size(), 15));
        EXPECT_EQ(outcome.crashLog.has_value(), c.crashLog);
        if (c.crashLog) {
            EXPECT_EQ(*outcome.crashLog, game.pathOf(QStringLiteral("baseq3/crashlog.txt")));
        }
        const QString report = engineFailureReport(outcome, QStringLiteral("demo-engine"));
        EXPECT_TRUE(report.contains(engineEndText(c.end))) << report.toStdString();
        EXPECT_TRUE(report.contains(outcome.lastLines.back())) << report.toStdString();
        EXPECT_TRUE(report.contains(game.pathOf(EngineLogName))) << report.toStdString();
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

    StartedEngine running = startDemo(game, {"+exec", "hang.cfg"});
    ASSERT_TRUE(running.watch);
    const EngineOutcome outcome = watchStartedEngine(running, 50ms);
    EXPECT_EQ(outcome.state, State::Running);
    EXPECT_FALSE(outcome.end);
    const QString engine = game.pathOf(QStringLiteral("demo-engine"));
    running.watch.reset();
    // Let go, the engine runs on, no longer watched and no child of this process.
    const QList<pid_t> engines = processesRunning(engine);
    ASSERT_EQ(engines.size(), 1);
    EXPECT_NE(parentOf(engines.front()), getpid());
    EXPECT_EQ(zombieChildren().size(), 0);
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
    watchStartedEngine(first, generous);
    StartedEngine second = startDemo(game, {"+set", "second", "1"});
    watchStartedEngine(second, generous);
    const QString log = fileText(game.pathOf(EngineLogName));
    EXPECT_TRUE(log.contains(QStringLiteral("command 1: [set second 1]"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("first"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("an older start"))) << log.toStdString();

    const GameFolder refusing;
    refusing.makeFolder(QStringLiteral("baseq3"));
    refusing.makeFolder(EngineLogName);
    StartedEngine started = startDemo(refusing, {"+map", "nosuchmap"});
    EXPECT_FALSE(started.logPath);
    EXPECT_FALSE(started.noLogReason.isEmpty());
    const EngineOutcome outcome = watchStartedEngine(started, generous);
    EXPECT_EQ(outcome.end, (EngineEnd{3, std::nullopt})) << "only the exit is watched";
    EXPECT_EQ(outcome.state, State::Failed);
    EXPECT_TRUE(
        engineFailureReport(outcome, QStringLiteral("demo-engine"))
            .contains(QStringLiteral("No log of its output was kept: ") + started.noLogReason));
    EXPECT_EQ(QDir(refusing.path()).entryList({EngineLogName + u'*'}, QDir::Files), QStringList{});
}

TEST(EngineWatch, AProgramThatCannotStartIsReportedAsWithoutAWatch) {
    const GameFolder game;
    const QString missing = game.pathOf(QStringLiteral("missing.x86"));
    try {
        SystemProcessStarter().startWatched(missing, {}, game.path(), game.pathOf(EngineLogName));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot start \"%1\". No such file or directory").arg(missing));
    }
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
    const EngineOutcome outcome = judgeEngine(EngineEnd{0, std::nullopt}, log);
    EXPECT_EQ(outcome.state, State::Failed);
    EXPECT_EQ(
        outcome.fatalLines,
        QStringList(
            {"ERROR: Couldn't load default.cfg", "\x1b[31m^1Sys_Error: Hunk_Alloc failed\x1b[0m",
             "----- Server Shutdown (Server fatal crashed: VM_Create on game failed) -----"}));
    EXPECT_EQ(outcome.crashLog, QStringLiteral("/home/p/.q3a/defrag/crashlog.txt"));
    EXPECT_EQ(outcome.lastLines.size(), 8);
    EXPECT_EQ(judgeEngine(EngineEnd{0, std::nullopt}, "ok\n").state, State::EndedCleanly);
    EXPECT_EQ(judgeEngine(EngineEnd{1, std::nullopt}, "ok\n").state, State::Failed);
    EXPECT_EQ(judgeEngine(std::nullopt, log).state, State::Running);
    QByteArray many;
    for (int i = 1; i <= 40; ++i)
        many += "line " + QByteArray::number(i) + '\n';
    const QStringList last = judgeEngine(EngineEnd{2, std::nullopt}, many).lastLines;
    EXPECT_EQ(last.size(), engineReportLines);
    EXPECT_EQ(last.back(), QStringLiteral("line 40"));
}

} // namespace

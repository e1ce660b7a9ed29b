/*
 * Runs programs through SystemProcessStarter and checks both outcomes: what a started program got
 * (arguments, working folder, parent, session) and the Error thrown when one cannot run. For the
 * first, installRecorder puts a recording program into a GameFolder, start launches it, and
 * waitForRecord reads back what it noted in the working folder. The program runs on after start
 * returns, so a test has to wait for the record and assert that it exists before reading it.
 * zombieChildren shows whether the launching process has dead children left to collect.
 */
#include "launch/ProcessStart.h"

#include "base/Error.h"
#include "launch/CommandLineSplit.h"
#include "launch/ParameterText.h"
#include "support/DemoEngine.h"
#include "support/GameFolder.h"
#include "support/Recorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

// Quotes and backslashes stay in the arguments, and a blank inside quotes still separates: "Big
// \"Bad\" Wolf" arrives as three arguments. The rules follow the mod folder with no blank between,
// which gives defrag+set, and the map follows the typed text the same way, which gives ""+map. The
// typed text begins with a bare set, yet arrives as +set.
TEST(ProcessStart, EngineReceivesEveryCharacterOfTheParameterTextBetweenBlanks) {
    GameFolder game;
    const QString engine = installRecorder(game, QStringLiteral("quake3.x86"));
    const ParameterInputs inputs{
        .modFolder = QStringLiteral("defrag"),
        .rulesChecked = true,
        .checkedConfigs = {QStringLiteral("a.cfg")},
        .commandLineText = QStringLiteral(
            R"(set name "Big \"Bad\" Wolf" +set fs_homepath C:\Games\q3\ +set x a\\\"b +set y "")"),
        .map = ChosenMap{QStringLiteral("q3dm17"), false}};

    SystemProcessStarter starter;
    starter.start(engine, splitCommandLine(parameterText(inputs)), game.path());

    // The record is looked for in the folder that start was given as working folder, so the two
    // paths have to agree.
    const auto record = waitForRecord(game.path());
    ASSERT_TRUE(record);
    // clang-format off
    const QStringList expected = {
        "+set", "fs_game", "defrag+set", "timescale", "1",
        "+set", "g_synchronousClients", "1",
        "+set", "pmove_fixed", "0",
        "+set", "pmove_msec", "8",
        "+set", "sv_fps", "125",
        "+set", "com_maxfps", "125",
        "+set", "g_speed", "320",
        "+set", "g_gravity", "800",
        "+set", "g_knockback", "1000",
        "+set", "sv_cheats", "0",
        "+set", "df_ar_format", "\"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)\"",
        "+exec", "a.cfg",
        "+set", "name", "\"Big", "\\\"Bad\\\"", "Wolf\"",
        "+set", "fs_homepath", "C:\\Games\\q3\\",
        "+set", "x", "a\\\\\\\"b",
        "+set", "y", "\"\"+map", "q3dm17"};
    // clang-format on
    EXPECT_EQ(record->arguments, expected);
}

// A shell anywhere on the way would expand * and $HOME, run what follows the semicolon and split
// at blanks. The empty argument and the one with a line break also check that no argument is
// dropped or cut in two.
TEST(ProcessStart, ArgumentsArriveExactlyAsGivenInTheWorkingFolder) {
    GameFolder game;
    const QString engine = installRecorder(game, QStringLiteral("engine"));
    const QString folder = game.makeFolder(QStringLiteral("work folder"));
    const QStringList arguments = {
        "",        "two words", "quote\"inside", "back\\slash\\", "line\nbreak",
        "ünïcödé", "*",         "$HOME",         "; echo"};

    // The starter is a temporary, gone at the end of this statement, so the engine must not depend
    // on it staying alive.
    SystemProcessStarter().start(engine, arguments, folder);

    const auto record = waitForRecord(folder);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, arguments);
    // Both sides are made canonical, so a symbolic link somewhere in the path does not count as a
    // difference.
    EXPECT_EQ(QFileInfo(record->folder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

// The test does not change its own current folder, so the bare name can only be found if it is
// resolved against the working folder passed to start.
TEST(ProcessStart, RelativeProgramIsTheFileInTheWorkingFolder) {
    GameFolder game;
    installRecorder(game, QStringLiteral("ioquake3"));
    SystemProcessStarter().start(QStringLiteral("ioquake3"), {QStringLiteral("+quit")},
                                 game.path());
    const auto record = waitForRecord(game.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, QStringList{QStringLiteral("+quit")});
}

TEST(ProcessStart, EngineIsDetachedFromTheLauncherAndLeavesNoZombie) {
    GameFolder game;
    const QString engine = installRecorder(game, QStringLiteral("engine"));

    SystemProcessStarter().start(engine, {}, game.path());
    // Checked before waiting for the record, so a helper process that start left uncollected would
    // show up here.
    EXPECT_EQ(zombieChildren(), QStringList{}) << "start reaps what it forked before returning";

    const auto record = waitForRecord(game.path());
    ASSERT_TRUE(record);
    EXPECT_NE(record->parent, getpid()) << "the engine must not be the launcher's child";
    // getsid(0) is the session of the test process itself, which plays the launcher.
    EXPECT_NE(record->session, getsid(0)) << "the engine must not share the launcher's session";
    EXPECT_EQ(zombieChildren(), QStringList{});
}

TEST(ProcessStart, ProgramThatCannotRunIsReportedWithItsPathAndTheSystemReason) {
    GameFolder game;
    game.makeFolder(QStringLiteral("baseq3"));
    // Lacks the execute permission, hence "Permission denied"; the folder above gets the same
    // answer because a folder cannot be executed.
    game.write(QStringLiteral("readme.txt"), "not a program");
    // With neither a #! line nor a known binary format, the exec call refuses the file. Functions
    // such as execvp would hand it to /bin/sh instead, which the expected "Exec format error"
    // rules out.
    game.writeExecutable(QStringLiteral("script"), "no interpreter line, no known format\n");
    // The blank after #! and the option -e must not become part of the interpreter path in the
    // message.
    game.writeExecutable(QStringLiteral("engine.sh"), "#! /opt/q3/bin/bash -e\nexec ./q3\n");
    game.writeExecutable(QStringLiteral("dos.sh"), "#!/bin/sh\r\nexec ./q3\r\n");
    struct Case {
        QString program;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("missing.x86"), QStringLiteral("No such file or directory")},
        {QStringLiteral("baseq3"), QStringLiteral("Permission denied")},
        {QStringLiteral("readme.txt"), QStringLiteral("Permission denied")},
        {QStringLiteral("script"), QStringLiteral("Exec format error")},
        // The system reports the script itself as missing.
        {QStringLiteral("engine.sh"),
         QStringLiteral("The interpreter /opt/q3/bin/bash named in its first line is missing")},
        {QStringLiteral("dos.sh"),
         QStringLiteral("Its first line ends in a Windows line break, so the interpreter it names "
                        "is /bin/sh followed by a carriage return, which is missing")},
        // On the search path but not in the game folder: the program is never looked up there.
        {QStringLiteral("sh"), QStringLiteral("No such file or directory")},
    };
    // Each program is tried by its full path and by its bare name. Both messages must show the
    // full path, so a relative name is reported as the file it was resolved to.
    for (const Case& c : cases) {
        const QString path = game.pathOf(c.program);
        try {
            SystemProcessStarter().start(path, {QStringLiteral("+quit")}, game.path());
            ADD_FAILURE() << "no error for " << c.program.toStdString();
        } catch (const Error& e) {
            // The two-argument form of arg fills both places in one pass, so a percent sign in the
            // path is not taken for a placeholder.
            EXPECT_EQ(e.message(), QStringLiteral("Cannot start \"%1\". %2").arg(path, c.reason));
        }
        try {
            SystemProcessStarter().start(c.program, {}, game.path());
            ADD_FAILURE() << "no error for relative " << c.program.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot start \"%1\". %2").arg(path, c.reason));
        }
    }
    // Fourteen failed starts, seven programs tried twice, must leave no dead child behind either.
    EXPECT_EQ(zombieChildren(), QStringList{});
}

} // namespace

/*
 * Checks shell quoting from two sides. The first test lets a real /bin/sh run the line built by
 * shellCommandLine and compares the arguments the recorder received with those given; the second
 * pins the exact text, so words that need no quotes stay bare.
 */
#include "launch/ShellWords.h"

#include "support/GameFolder.h"
#include "support/Recorder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(ShellWords, ShellGivesTheProgramExactlyTheseArguments) {
    GameFolder game;
    // The program's own path holds an apostrophe, a blank and a dollar sign, so it needs quoting
    // as much as the arguments do.
    const QString program = installRecorder(game, QStringLiteral("it's a $game"));
    const QStringList cases[] = {
        {"+set", "fs_game", "defrag+set", "name", "\"Big", "Wolf\"+exec", "createmap.tarvolin"},
        {"it's", "'", "''", "\\", "a\\'b", "$HOME", "${x}", "`id`", "$(id)", "\"$x\""},
        {"", "a b", "\t", "line\nbreak", "~", "~root", "a=b", "*", "?", "[a]", "!", "#x"},
        {";", "&", "|", "<", ">", "(", ")", "{", "}", "%", "^", QString::fromUtf8("café €")},
    };
    for (const QStringList& arguments : cases) {
        const QString line = shellCommandLine(program, arguments);
        SCOPED_TRACE(line.toStdString());
        QProcess shell;
        shell.setWorkingDirectory(game.path());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        // With -1 there is no time limit. The shell must have ended before its exit code is read.
        ASSERT_TRUE(shell.waitForFinished(-1));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        const auto record = waitForRecord(game.path());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->arguments, arguments);
        // Without this, the next round could read the record of the round before and compare it
        // with the wrong arguments.
        QFile::remove(game.pathOf(QStringLiteral("args-recorded.txt")));
    }
}

// Pasted lines stay readable: what needs no quotes gets none.
TEST(ShellWords, PlainWordsStayBare) {
    EXPECT_EQ(
        shellCommandLine("/games/q3/quake3.x86_64", {"+set", "fs_game", "defrag+exec",
                                                     "my_cfg-1.cfg", "user@host:27960", "50%,x"}),
        "/games/q3/quake3.x86_64 +set fs_game defrag+exec my_cfg-1.cfg user@host:27960 50%,x");
    EXPECT_EQ(shellQuoted("My Settings (copy).cfg"), "'My Settings (copy).cfg'");
    // Nothing can be escaped inside single quotes, so the quotes close, an escaped apostrophe
    // follows, and they open again.
    EXPECT_EQ(shellQuoted("it's"), "'it'\\''s'");
    // An empty word needs its quotes, or the shell would drop the argument.
    EXPECT_EQ(shellQuoted(""), "''");
}

} // namespace

// The demo's stand-in engine, run on arguments as the launcher hands them over: its log must tell
// what the real engine would make of them.
#include "support/GameFolder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Runs a copy of the stand-in engine from the game folder, as the launcher does, and returns the
// lines of its log from "command line:" on.
QStringList engineLog(const GameFolder& game, const QStringList& arguments) {
    const QString engine = game.pathOf(QStringLiteral("demo-engine"));
    // Copied once per folder, so a test can run the engine several times in the same game folder.
    if (!QFile::exists(engine) && !QFile::copy(QStringLiteral(DEMO_ENGINE), engine)) {
        ADD_FAILURE() << "cannot copy " << DEMO_ENGINE;
        return {};
    }
    QProcess process;
    process.setWorkingDirectory(game.path());
    process.start(engine, arguments);
    // A run that takes over a minute, crashes or gives a non-zero exit code fails the test and
    // returns an empty list, so the caller's comparison fails as well.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "the engine did not run: " << process.readAllStandardError().toStdString();
        return {};
    }
    const QStringList lines = fileText(game.pathOf(QStringLiteral("engine-run.log"))).split(u'\n');
    // indexOf with an expression has to match the whole line, hence the ".*" at the end. It takes
    // the first such line, so a second run in one folder relies on the log being started afresh.
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^command line: .*")));
    if (first < 0) {
        ADD_FAILURE() << "no command line in the log";
        return {};
    }
    // The log ends with a line break, which leaves an empty string at the end of the split; the
    // expected lists therefore end with "".
    return lines.sliced(first);
}

TEST(DemoEngine, ReadsQuotedNamesWholeAndTellsTheModConfigsAndMapAsTheEngineWould) {
    const GameFolder game;
    game.write(QStringLiteral("my mod/My Settings (copy).cfg"), "seta cg_drawFPS 1\n");
    // Lies only in baseq3 and is asked for as "base": the engine has to add ".cfg" and, after the
    // mod's folder, look in baseq3.
    game.write(QStringLiteral("baseq3/base.cfg"), "seta r_mode 4\n");
    game.write(QStringLiteral("baseq3/only.cfg"), "");
    // The map's name holds a space, so the command file quotes it; the log gives it without the
    // quotes.
    game.write(QStringLiteral("my mod/createmap.tarvolin"), "map \"df/run 1\"");
    game.write(QStringLiteral("my mod/maps/df/run 1.bsp"));
    // The parameter text split at its blanks, quotes kept, and one argument holding a space.
    const QStringList arguments = {
        "+set", "fs_game",  "\"my",         "mod\"+set", "timescale",         "1",     "+exec",
        "\"My", "Settings", "(copy).cfg\"", "+exec",     "missing.cfg",       "+exec", "base",
        "+set", "name",     "Big Wolf",     "+exec",     "createmap.tarvolin"};
    const QString folder = game.path();
    // The arguments are joined again with a blank after each, which is why one stands before the
    // closing bracket. "Big Wolf" arrives as one argument holding a space and gets quotes. The
    // plus right after the closing quote of "my mod" still starts a command, so command 1 ends
    // there and command 2 is "set timescale 1".
    EXPECT_EQ(engineLog(game, arguments),
              QStringList({
                  "command line: [+set fs_game \"my mod\"+set timescale 1 +exec \"My Settings "
                  "(copy).cfg\" +exec missing.cfg +exec base +set name \"Big Wolf\" +exec "
                  "createmap.tarvolin ]",
                  "command 1: [set fs_game \"my mod\"]",
                  "command 2: [set timescale 1]",
                  "command 3: [exec \"My Settings (copy).cfg\"]",
                  "command 4: [exec missing.cfg]",
                  "command 5: [exec base]",
                  "command 6: [set name \"Big Wolf\"]",
                  "command 7: [exec createmap.tarvolin]",
                  "mod: [my mod]",
                  "exec [My Settings (copy).cfg]: found at [" + folder +
                      "/my mod/My Settings (copy).cfg]",
                  "exec [missing.cfg]: not found in [my mod] or [baseq3]",
                  "exec [base.cfg]: found at [" + folder + "/baseq3/base.cfg]",
                  "exec [createmap.tarvolin]: found at [" + folder + "/my mod/createmap.tarvolin]",
                  "map: [df/run 1]",
                  "",
              }));
}

TEST(DemoEngine, FindsTheMapOfTheCommandFileInTheModAndOnTheCommandLine) {
    const GameFolder game;
    game.write(QStringLiteral("defrag/createmap.tarvolin"), "map df/run1");
    // One map loose, one only named inside an archive.
    game.write(QStringLiteral("defrag/maps/df/run1.bsp"));
    game.writeArchive(QStringLiteral("baseq3/pak0.pk3"), {QStringLiteral("maps/q3dm17.bsp")});
    const QString folder = game.path();
    // The lone plus starts a command with nothing in it, logged as command 2, and the exec after
    // it still counts. The map comes from the command file, not from the command line.
    EXPECT_EQ(engineLog(game, {"+set", "fs_game", "defrag", "+", "+exec", "createmap.tarvolin"}),
              QStringList(
                  {"command line: [+set fs_game defrag + +exec createmap.tarvolin ]",
                   "command 1: [set fs_game defrag]", "command 2: []",
                   "command 3: [exec createmap.tarvolin]", "mod: [defrag]",
                   "exec [createmap.tarvolin]: found at [" + folder + "/defrag/createmap.tarvolin]",
                   "map: [df/run1]", ""}));
    // The first plus opens an empty command and the second opens "map q3dm17". Nothing sets
    // fs_game, so the mod is baseq3, and the command file left in defrag is not run because no
    // exec names it.
    EXPECT_EQ(
        engineLog(game, {"++map", "q3dm17"}),
        QStringList({"command line: [++map q3dm17 ]", "command 1: []", "command 2: [map q3dm17]",
                     "mod: [baseq3] (fs_game not set)", "map: [q3dm17]", ""}));
}

// ioquake3 reads its text as signed chars: each byte of "é" is below the space, so unquoted it ends
// the word as a blank does.
TEST(DemoEngine, NameOutsideAsciiReachesTheEngineWholeOnlyInQuotes) {
    const GameFolder game;
    game.write(QString::fromUtf8("baseq3/café.cfg"), "");
    const QString folder = game.path();
    const QStringList unquoted = engineLog(game, {"+exec", QString::fromUtf8("café.cfg")});
    // The name falls apart into the words "caf" and ".cfg". exec takes only the first and adds the
    // ending, so the engine looks for "caf.cfg".
    EXPECT_TRUE(unquoted.contains("exec [caf.cfg]: not found in [baseq3]"))
        << unquoted.join(u'\n').toStdString();
    // Inside quotes the same bytes belong to the word, so the file written above is found under
    // its full name.
    const QStringList quoted = engineLog(game, {"+exec", QString::fromUtf8("\"café.cfg\"")});
    EXPECT_TRUE(quoted.contains(QString::fromUtf8("exec [café.cfg]: found at [") + folder +
                                QString::fromUtf8("/baseq3/café.cfg]")))
        << quoted.join(u'\n').toStdString();
}

TEST(DemoEngine, CommandsBeyondTheEnginesLimitRunWithTheLastOneAndTheMapIsLost) {
    const GameFolder game;
    QStringList arguments;
    // 31 exec commands fill the limit exactly, so the map that follows would be the 32nd.
    for (int i = 1; i <= 31; ++i)
        arguments << QStringLiteral("+exec") << QStringLiteral("c%1.cfg").arg(i);
    arguments << QStringLiteral("+map") << QStringLiteral("q3dm17");
    const QStringList log = engineLog(game, arguments);
    // The last command keeps the rest of the line as its own text, plus sign included.
    EXPECT_TRUE(log.contains("command 31: [exec c31.cfg +map q3dm17]"));
    EXPECT_TRUE(
        log.contains("at most 31 commands are read: the last one holds the rest of the line"));
    EXPECT_TRUE(log.contains("exec [c31.cfg]: not found in [baseq3]"));
    // exec reads only the word after it, c31.cfg, so "+map q3dm17" is left as unused words and no
    // map is started.
    EXPECT_FALSE(log.contains("map: [q3dm17]"));
}

} // namespace

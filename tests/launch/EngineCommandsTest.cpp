/*
 * Checks engineCommands, which foretells what an engine will run from an argument list. First its
 * answer is compared with what the demo engine logs after really being started with the same
 * arguments. The other tests then pin two limits at their exact edges: how many pieces the line
 * may be cut into, and how many bytes of it are read. Each command carries a fate, the text
 * intended and the text that runs, so a lost or shortened command can be told from a whole one.
 */
#include "launch/EngineCommands.h"

#include "launch/StartPlan.h"
#include "support/DemoEngine.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Fate = EngineCommand::Fate;

// What the stand-in engine, which rebuilds and cuts its command line on its own, says it runs.
QStringList demoEngineCommands(const GameFolder& game, const QStringList& arguments) {
    // The process starts in the game folder, and engine-run.log is read back from there once it
    // has ended.
    const QString engine = installDemoEngine(game);
    QProcess process;
    process.setWorkingDirectory(game.path());
    process.start(engine, arguments);
    if (!process.waitForFinished(60'000)) {
        ADD_FAILURE() << "the engine did not end";
        // The failure is already recorded, so an empty list is enough for the caller to go on
        // with.
        return {};
    }
    QStringList commands;
    // The greedy group runs to the last "]" of the line, so brackets inside a command are kept.
    static const QRegularExpression command(QStringLiteral(R"(^command \d+: \[(.*)\]$)"));
    for (const QString& line : fileText(game.pathOf(QStringLiteral("engine-run.log"))).split(u'\n'))
        if (const auto match = command.match(line); match.hasMatch())
            commands.append(match.captured(1));
    return commands;
}

// Numbered from 1, so configs(30) ends with c30.cfg.
QStringList configs(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("c%1.cfg").arg(i));
    return names;
}

// A typed value that makes the rebuilt line exactly lineBytes long before " +map q3dm17".
QString filler(qsizetype lineBytes) {
    // "+set v " + value + " " + "+map q3dm17 "
    return QString(lineBytes - 7 - 1 - 12, u'x');
}

TEST(EngineCommands, WhatTheEngineRunsIsTheDemoEnginesCutOfTheRebuiltLine) {
    const ChosenMap map{QStringLiteral("q3dm17")};
    const QString uni = QStringLiteral("é");
    const ParameterInputs cases[] = {
        {.modFolder = QStringLiteral("defrag"),
         .rulesChecked = true,
         .checkedConfigs = {QStringLiteral("a.cfg"), QStringLiteral("my b.cfg")},
         .commandLineText = QStringLiteral(R"(set name "Big Wolf" + +devmap x)"),
         .map = map},
        {.modFolder = QStringLiteral("m"), .commandLineText = QStringLiteral("set a 1\nset b 2")},
        {.modFolder = QStringLiteral("m"), .checkedConfigs = configs(29), .map = map},
        {.modFolder = QStringLiteral("m"), .checkedConfigs = configs(30), .map = map},
        {.modFolder = QStringLiteral("m"),
         .rulesChecked = true,
         .checkedConfigs = configs(24),
         .commandLineText = QStringLiteral("set sv_pure 0"),
         .map = map},
        {.modFolder = QStringLiteral("m"),
         .commandLineText = QStringLiteral("set v ") + filler(1024),
         .map = map},
        {.modFolder = QStringLiteral("m"),
         .commandLineText = QStringLiteral("set v \"") + QString(1000, u'q') + u'"',
         .map = map},
        // A character of two bytes across the limit.
        {.modFolder = QStringLiteral("m"),
         .commandLineText = QStringLiteral("set v ") + uni.repeated(500),
         .map = map},
    };
    for (const ParameterInputs& inputs : cases) {
        // A fresh folder for each case, so a log left by an earlier run can't be read as this
        // one's.
        const GameFolder game;
        const StartPlan plan = planStart(QStringLiteral("demo-engine"), game.path(), inputs);
        QStringList ours;
        // Commands wholly past a limit are left out, as the engine never gets them. Shortened and
        // merged ones stay in the list, because runs holds the text the engine is left with.
        for (const EngineCommand& command : engineCommands(plan.arguments).commands)
            if (command.fate != Fate::PastBytes && command.fate != Fate::PastPieces)
                ours.append(command.runs);
        EXPECT_EQ(ours, demoEngineCommands(game, plan.arguments))
            << plan.arguments.join(u' ').left(200).toStdString();
    }
}

TEST(EngineCommands, TheEngineKeeps31CommandsAndTheLastOneRunsWithTheRest) {
    // The pieces are what the line falls into when cut at each "+". The empty piece before the
    // first "+" counts too, so there is one more piece than commands.
    struct Case {
        int configCount; // the map command follows them
        qsizetype pieces;
        Fate lastConfig;
        Fate map;
        QString last;
    };
    // With 30 configs and the map there are 31 commands and 32 pieces, which still fit. One more
    // config makes 33: the 31st command then takes the uncut rest, "+map q3dm17" included, and the
    // map no longer runs by itself.
    const Case cases[] = {
        {29, 31, Fate::Runs, Fate::Runs, QStringLiteral("map q3dm17")},
        {30, 32, Fate::Runs, Fate::Runs, QStringLiteral("map q3dm17")},
        {31, 33, Fate::RunsWithRest, Fate::PastPieces, QStringLiteral("exec c31.cfg +map q3dm17")},
    };
    for (const Case& c : cases) {
        QStringList arguments;
        for (const QString& config : configs(c.configCount))
            arguments << QStringLiteral("+exec") << config;
        arguments << QStringLiteral("+map") << QStringLiteral("q3dm17");
        const EngineCommandLine line = engineCommands(arguments);
        ASSERT_EQ(line.commands.size() + 1, c.pieces);
        EXPECT_EQ(line.commands.at(c.configCount - 1).fate, c.lastConfig) << c.pieces;
        EXPECT_EQ(line.commands.back().fate, c.map) << c.pieces;
        // Index 30 is the last command that can run. Shorter lines have the map at configCount,
        // and with 31 configs the index stops at c31.cfg, which carries the map in its text.
        EXPECT_EQ(line.commands.at(std::min(c.configCount, 30)).runs, c.last) << c.pieces;
        EXPECT_EQ(line.anyLost(), c.pieces > 32);
        for (int i = 0; i < std::min(c.configCount, 30); ++i)
            EXPECT_EQ(line.commands.at(i).fate, Fate::Runs) << c.pieces << ' ' << i;
    }
}

TEST(EngineCommands, TheEngineReadsTheFirst1023BytesOfTheRebuiltLine) {
    // The map command takes the line's last 12 bytes, its closing space included. At 1024 bytes
    // only that space falls outside the 1023 read. At 1025 the map's "+" stands at byte 1013
    // counted from 0, its "7" at byte 1023, and "map q3dm1" is left.
    struct Case {
        qsizetype lineBytes;
        Fate map;
        QString runs;
    };
    // Each argument is followed by a space: at 1,024 bytes only the last one is lost.
    const Case cases[] = {
        {1022, Fate::Runs, QStringLiteral("map q3dm17")},
        {1023, Fate::Runs, QStringLiteral("map q3dm17")},
        {1024, Fate::Runs, QStringLiteral("map q3dm17")},
        {1025, Fate::CutShort, QStringLiteral("map q3dm1")},
    };
    for (const Case& c : cases) {
        const QStringList arguments = {QStringLiteral("+set"), QStringLiteral("v"),
                                       filler(c.lineBytes), QStringLiteral("+map"),
                                       QStringLiteral("q3dm17")};
        const EngineCommandLine line = engineCommands(arguments);
        // Confirms the sum in filler first, since a line of another length would test the wrong
        // edge.
        ASSERT_EQ(line.rebuilt.size(), c.lineBytes);
        ASSERT_EQ(line.commands.size(), 2);
        EXPECT_EQ(line.commands.at(0).fate, Fate::Runs) << c.lineBytes;
        EXPECT_EQ(line.commands.at(1).fate, c.map) << c.lineBytes;
        EXPECT_EQ(line.commands.at(1).runs, c.runs) << c.lineBytes;
        // The intended text stays whole even where the text that runs is cut.
        EXPECT_EQ(line.commands.at(1).intended, QStringLiteral("map q3dm17"));
    }
    // The map command beginning past the limit: the "+" as the last byte read still makes a
    // piece, an empty one; one byte later there is none.
    for (const qsizetype plus : {1022, 1023}) {
        // "+set v " takes 7 bytes and the space after the value 1, so plus - 8 letters put the
        // map's "+" exactly at index plus.
        const QStringList arguments = {QStringLiteral("+set"), QStringLiteral("v"),
                                       QString(plus - 8, u'x'), QStringLiteral("+map"),
                                       QStringLiteral("q3dm17")};
        const EngineCommandLine line = engineCommands(arguments);
        ASSERT_EQ(line.commands.size(), 2);
        // The offset points just past the "+", at the command's own first byte.
        EXPECT_EQ(line.commands.at(1).offset, plus + 1);
        // Index 1022 is the last byte read, so that "+" still opens a piece and the command counts
        // as cut short with nothing left. At 1023 the "+" itself is not read.
        EXPECT_EQ(line.commands.at(1).fate, plus == 1022 ? Fate::CutShort : Fate::PastBytes);
        EXPECT_EQ(line.commands.at(1).runs, QString());
    }
    // Counted in the bytes the engine gets: "é" is two.
    const EngineCommandLine wide =
        engineCommands({QStringLiteral("+set"), QStringLiteral("v"), QString(600, u'é'),
                        QStringLiteral("+map"), QStringLiteral("q3dm17")});
    // In characters the line would be 620 long and fit, but the 600 letters take 1200 bytes, so
    // the value itself crosses the limit and the map begins beyond it.
    EXPECT_EQ(wide.commands.at(1).fate, Fate::PastBytes);
    EXPECT_EQ(wide.commands.at(0).fate, Fate::CutShort);
}

} // namespace

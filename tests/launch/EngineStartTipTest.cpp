/*
 * Checks the text that lists a planned start command by command, and the question asked when the
 * engine would lose part of it. Each test builds a plan with planStart and hands that same plan to
 * engineStartTip and engineLossQuestion, so the two have to agree on what is lost. The program
 * stands on the tip's first line, index 0, which makes the index of each later line equal to its
 * command's number.
 */
#include "launch/StartTip.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

// Counts from 1, so configs(29) gives c1.cfg to c29.cfg; a count of 0 gives an empty list.
QStringList configs(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("c%1.cfg").arg(i));
    return names;
}

TEST(EngineStartTip, ShowsTheCommandsAsTheEngineCutsThemWithTheMapTheFileNames) {
    const StartPlan plan = planStart(
        QStringLiteral("/games/q3/ioquake3"), QStringLiteral("/games/q3"),
        {.modFolder = QStringLiteral("defrag"),
         .checkedConfigs = {QStringLiteral("a.cfg")},
         .commandLineText = QStringLiteral("set name ") + QString(150, u'w') + QStringLiteral(" +"),
         .map = ChosenMap{QStringLiteral("q3dm17")}});
    // 100 characters: the number, then the head and the end of the command around "…".
    const QString expected = QStringLiteral("/games/q3/ioquake3\n"
                                            "1  set fs_game defrag\n"
                                            "2  exec a.cfg\n"
                                            "3  set name ") +
                             QString(39, u'w') + u'…' + QString(48, u'w') +
                             QStringLiteral("\n4  (empty)\n"
                                            "5  exec createmap.tarvolin: map q3dm17");
    // The long line adds up as 3 characters of number and blanks, 9 of "set name ", 39 w, the
    // ellipsis and 48 w. The " +" that ends the typed text opens one more command with nothing in
    // it, which still takes number 4 and moves the map to 5.
    EXPECT_EQ(engineStartTip(plan), expected);
    for (const QString& line : engineStartTip(plan).split(u'\n'))
        EXPECT_LE(line.size(), tipLineLength);
    // Shortening a line for display is no loss: the plan still passes all 150 letters, so there is
    // nothing to ask.
    EXPECT_EQ(engineLossQuestion(plan), std::nullopt);
}

TEST(EngineStartTip, MarksWhatTheEnginesLimitsDropAndStartAsksNamingTheMapFirst) {
    // The mod is command 1, the configs are 2 to 30, the typed text is 31 and the map is 32, just
    // one too many.
    const StartPlan pieces = planStart(QStringLiteral("q3"), QStringLiteral("/g"),
                                       {.modFolder = QStringLiteral("m"),
                                        .checkedConfigs = configs(29),
                                        .commandLineText = QStringLiteral("set sv_pure 0"),
                                        .map = ChosenMap{QStringLiteral("q3dm17")}});
    const QStringList lines = engineStartTip(pieces).split(u'\n');
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines.at(30), QStringLiteral("30  exec c29.cfg"));
    EXPECT_EQ(lines.at(31),
              QStringLiteral("31  set sv_pure 0  — the rest runs as part of it: past the 31 "
                             "commands the engine reads"));
    EXPECT_EQ(lines.at(32),
              QStringLiteral("32  exec createmap.tarvolin: map q3dm17  — dropped: past the 31 "
                             "commands the engine reads"));
    const std::optional<QString> question = engineLossQuestion(pieces);
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->contains(QStringLiteral(
        "The map would not load: \"exec createmap.tarvolin: map q3dm17\" (dropped: past the 31 "
        "commands the engine reads).")))
        << question->toStdString();
    EXPECT_LT(question->indexOf(QStringLiteral("map q3dm17")),
              question->indexOf(QStringLiteral("set sv_pure 0")));

    // The typed command alone is 6 + 1,010 = 1,016 bytes and would fit. The mod's command in front
    // pushes it over the limit, so it is cut within its x's and the map behind it is lost whole.
    const StartPlan bytes =
        planStart(QStringLiteral("q3"), QStringLiteral("/g"),
                  {.modFolder = QStringLiteral("m"),
                   .commandLineText = QStringLiteral("set v ") + QString(1010, u'x'),
                   .map = ChosenMap{QStringLiteral("q3dm17")}});
    const QStringList byteLines = engineStartTip(bytes).split(u'\n');
    ASSERT_EQ(byteLines.size(), 4);
    EXPECT_TRUE(byteLines.at(2).startsWith(QStringLiteral("2  set v xxx")));
    EXPECT_TRUE(byteLines.at(2).endsWith(
        QStringLiteral("xxx  — cut short: past the 1,023 bytes the engine reads")));
    EXPECT_EQ(byteLines.at(3), QStringLiteral("3  exec createmap.tarvolin: map q3dm17  — dropped: "
                                              "past the 1,023 bytes the engine reads"));
    // The notes about losses count towards the length too, so a long command has to give way to
    // its note.
    for (const QString& line : lines + byteLines)
        EXPECT_LE(line.size(), tipLineLength);
    ASSERT_TRUE(engineLossQuestion(bytes));
    EXPECT_TRUE(engineLossQuestion(bytes)->contains(QStringLiteral("The map would not load")));
}

} // namespace

/*
 * Pins the standard rules in their three forms: the text put on the command line, the list of
 * settings and the description shown to the user. The expected values are spelled out in full, so
 * a changed rule has to be changed in the text and in both lists here.
 */
#include "launch/StandardRules.h"

#include "launch/CommandLineSplit.h"

#include <gtest/gtest.h>

namespace {

TEST(StandardRules, IsTheFixed264CharacterText) {
    EXPECT_EQ(StandardRules.size(), 264);
    EXPECT_TRUE(StandardRules.startsWith(QStringLiteral("+set timescale 1 ")));
    // The text neither starts nor ends with a blank, so whoever joins it to other text has to
    // supply the separation.
    EXPECT_FALSE(StandardRules.endsWith(u' '));
}

// Splitting keeps the double quotes around the record format, which holds no blank and so stays
// one argument. The eleven settings give 33 arguments, three for each.
TEST(StandardRules, ReachesTheEngineAsSetCommandsWithTheRecordFormatInItsQuotes) {
    // clang-format off
    const QStringList expected = {
        "+set", "timescale", "1",
        "+set", "g_synchronousClients", "1",
        "+set", "pmove_fixed", "0",
        "+set", "pmove_msec", "8",
        "+set", "sv_fps", "125",
        "+set", "com_maxfps", "125",
        "+set", "g_speed", "320",
        "+set", "g_gravity", "800",
        "+set", "g_knockback", "1000",
        "+set", "sv_cheats", "0",
        "+set", "df_ar_format", "\"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)\""};
    // clang-format on
    EXPECT_EQ(splitCommandLine(StandardRules), expected);
}

// Here the record format stands without the quotes it has in the text. The comparison includes the
// order of the settings.
TEST(StandardRules, AreElevenSettingsEachWithTheValueTheGameTakes) {
    const QList<RuleSetting> expected = {
        {"timescale", "1"},
        {"g_synchronousClients", "1"},
        {"pmove_fixed", "0"},
        {"pmove_msec", "8"},
        {"sv_fps", "125"},
        {"com_maxfps", "125"},
        {"g_speed", "320"},
        {"g_gravity", "800"},
        {"g_knockback", "1000"},
        {"sv_cheats", "0"},
        {"df_ar_format", "$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)"},
    };
    EXPECT_EQ(standardRuleSettings(), expected);
}

// ioquake3 applies command-line settings again after q3config.cfg and autoexec.cfg, and saves
// com_maxfps, an archived cvar, into q3config.cfg when it quits.
TEST(StandardRules, DescriptionNamesEverySettingAndThatTheGameKeepsTheFrameRate) {
    const QString description = standardRulesDescription();
    const QStringList lines = description.split(u'\n');
    // A setting has to fill a whole line, indented by four blanks, as in "    sv_fps 125"; a
    // mention inside a sentence does not count.
    for (const RuleSetting& setting : standardRuleSettings())
        EXPECT_TRUE(lines.contains("    " + setting.cvar + ' ' + setting.value))
            << setting.cvar.toStdString();
    EXPECT_TRUE(lines.first().contains("over q3config.cfg and autoexec.cfg"));
    EXPECT_TRUE(description.contains("The game keeps com_maxfps 125 afterwards"))
        << description.toStdString();
    EXPECT_TRUE(description.contains("remembers this box"));
}

} // namespace

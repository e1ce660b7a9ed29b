#include "launch/StandardRules.h"

#include "launch/CommandLineSplit.h"

#include <gtest/gtest.h>

namespace {

TEST(StandardRules, IsTheFixed264CharacterText) {
    EXPECT_EQ(StandardRules.size(), 264);
    EXPECT_TRUE(StandardRules.startsWith(QStringLiteral("+set timescale 1 ")));
    EXPECT_FALSE(StandardRules.endsWith(u' '));
}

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

} // namespace

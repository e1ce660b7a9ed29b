/*
 * Builds launch texts with parameterText, from inputs with and without a base game, and compares
 * them with the exact text expected. Order and spacing are pinned along with the words: the base
 * game's cvar, then the mod, the rules, the configs and a closing "+". Two further tests carry the
 * text on, one through splitCommandLine and one through planStart, to show how the name looks in
 * the argument list.
 */
#include "launch/CommandLineSplit.h"
#include "launch/ParameterText.h"
#include "launch/StandardRules.h"
#include "launch/StartPlan.h"

#include <gtest/gtest.h>

namespace {

// Each engine gets the base game under the name it reads, first, and an engine that names
// neither is taken for ioquake3, on which the standalone games are built.
TEST(BaseGameText, TheBaseGameGoesFirstUnderTheCvarOfTheEngine) {
    // With nothing typed the closing "+" stands alone after a space. The rules join a mod name
    // directly but follow a lone base game after a space, and the expected strings hold both
    // spacings.
    const struct {
        EngineFamily engine;
        std::optional<QString> mod;
        bool rules;
        QString expected;
    } cases[] = {
        {EngineFamily::Ioquake3, "mymod", false,
         "+set com_basegame baseoa +set fs_game mymod +exec a.cfg +"},
        {EngineFamily::Unknown, "mymod", false,
         "+set com_basegame baseoa +set fs_game mymod +exec a.cfg +"},
        {EngineFamily::Quake3e, "mymod", false,
         "+set fs_basegame baseoa +set fs_game mymod +exec a.cfg +"},
        {EngineFamily::Quake3e, std::nullopt, false, "+set fs_basegame baseoa +exec a.cfg +"},
        {EngineFamily::Ioquake3, std::nullopt, true,
         "+set com_basegame baseoa " + StandardRules + " +exec a.cfg +"},
        {EngineFamily::Quake3e, "mymod", true,
         "+set fs_basegame baseoa +set fs_game mymod" + StandardRules + " +exec a.cfg +"},
    };
    for (const auto& c : cases) {
        const ParameterInputs inputs{.engine = c.engine,
                                     .baseGame = QStringLiteral("baseoa"),
                                     .modFolder = c.mod,
                                     .rulesChecked = c.rules,
                                     .checkedConfigs = {QStringLiteral("a.cfg")}};
        EXPECT_EQ(parameterText(inputs), c.expected);
    }
}

TEST(BaseGameText, WithoutABaseGameEveryEngineGetsTheSameTextAsBefore) {
    for (const EngineFamily engine :
         {EngineFamily::Ioquake3, EngineFamily::Quake3e, EngineFamily::Unknown}) {
        const ParameterInputs inputs{.engine = engine,
                                     .modFolder = QStringLiteral("defrag"),
                                     .commandLineText = QStringLiteral("set r_mode 4")};
        // The last "+" is joined to the typed text, so "set r_mode 4" arrives as "+set r_mode 4".
        // No basegame cvar may appear for any of the three engines.
        EXPECT_EQ(parameterText(inputs), "+set fs_game defrag +set r_mode 4");
    }
}

TEST(BaseGameText, ABaseGameNameTheEngineWouldCutIsQuoted) {
    const ParameterInputs inputs{.engine = EngineFamily::Quake3e,
                                 .baseGame = QStringLiteral("base oa")};
    // Splitting cuts at the blank even inside quotes and keeps the quote marks, so joining the
    // pieces with single spaces gives "base oa" in its quotes again.
    EXPECT_EQ(splitCommandLine(parameterText(inputs)),
              QStringList({"+set", "fs_basegame", "\"base", "oa\"", "+"}));
}

TEST(BaseGameText, ThePlanKeepsTheEngineForWhatReadsItsCommandLine) {
    const ParameterInputs inputs{.engine = EngineFamily::Quake3e,
                                 .baseGame = QStringLiteral("baseoa"),
                                 .modFolder = QStringLiteral("mymod")};
    const StartPlan plan = planStart(QStringLiteral("q3e"), QStringLiteral("/g"), inputs);
    EXPECT_EQ(plan.engine, EngineFamily::Quake3e);
    EXPECT_EQ(plan.arguments,
              QStringList({"+set", "fs_basegame", "baseoa", "+set", "fs_game", "mymod", "+"}));
}

} // namespace

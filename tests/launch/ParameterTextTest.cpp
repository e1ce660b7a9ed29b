#include "launch/ParameterText.h"

#include "launch/StandardRules.h"

#include <gtest/gtest.h>

namespace {

const QStringList twoConfigs = {QStringLiteral("a.cfg"), QStringLiteral("b.cfg")};

TEST(ParameterText, JoinsModConfigsTypedTextAndMapWithoutExtraSeparators) {
    struct Case {
        QString typed;
        std::optional<ChosenMap> map;
        QString expected;
    };
    const ChosenMap written{QStringLiteral("q3dm17"), true};
    const ChosenMap notWritten{QStringLiteral("q3dm17"), false};
    const Case cases[] = {
        {"set r_mode 4", std::nullopt, "+set fs_game mymod +exec a.cfg +exec b.cfg +set r_mode 4"},
        {"", written, "+set fs_game mymod +exec a.cfg +exec b.cfg ++exec createmap.tarvolin"},
        {"", notWritten, "+set fs_game mymod +exec a.cfg +exec b.cfg ++map q3dm17"},
        {"set r_mode 4", written,
         "+set fs_game mymod +exec a.cfg +exec b.cfg +set r_mode 4+exec createmap.tarvolin"},
        {"set r_mode 4", notWritten,
         "+set fs_game mymod +exec a.cfg +exec b.cfg +set r_mode 4+map q3dm17"},
    };
    for (const Case& c : cases) {
        const ParameterInputs inputs{.modFolder = QStringLiteral("mymod"),
                                     .rulesChecked = false,
                                     .checkedConfigs = twoConfigs,
                                     .commandLineText = c.typed,
                                     .map = c.map};
        EXPECT_EQ(parameterText(inputs), c.expected) << "typed: " << c.typed.toStdString();
    }
}

TEST(ParameterText, RulesAloneAreFollowedByTheEmptyTypedText) {
    const ParameterInputs inputs{.rulesChecked = true};
    EXPECT_EQ(parameterText(inputs), StandardRules + QStringLiteral(" +"));
}

TEST(ParameterText, RulesFollowTheModDirectlyAndPrecedeTheConfigs) {
    const ParameterInputs inputs{.modFolder = QStringLiteral("defrag"),
                                 .rulesChecked = true,
                                 .checkedConfigs = {QStringLiteral("z.cfg")},
                                 .commandLineText = QStringLiteral("set name x")};
    EXPECT_EQ(parameterText(inputs), QStringLiteral("+set fs_game defrag") + StandardRules +
                                         QStringLiteral(" +exec z.cfg +set name x"));
}

TEST(ParameterText, ConfigsKeepTheOrderTheyAreGivenIn) {
    const ParameterInputs inputs{.checkedConfigs = {QStringLiteral("z.cfg"),
                                                    QStringLiteral("a.cfg"),
                                                    QStringLiteral("My Config.cfg")}};
    EXPECT_EQ(parameterText(inputs),
              QStringLiteral(" +exec z.cfg +exec a.cfg +exec My Config.cfg +"));
}

TEST(ParameterText, NoModNoRulesNoConfigsGivesThePlusAndTheMap) {
    const ParameterInputs inputs{.map = ChosenMap{QStringLiteral("ctf1"), false}};
    EXPECT_EQ(parameterText(inputs), QStringLiteral(" ++map ctf1"));
}

} // namespace

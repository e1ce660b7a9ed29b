/*
 * Checks how the parts of a start are joined into one line of engine parameters: mod, standard
 * rules, configs, typed text, map, in that order. parameterText puts each name through the quoting
 * that quotedName does, so a name reaches the engine as one word. Quoting cannot save every name,
 * and whyNotPassable gives the reason for those that would still arrive changed. The two are
 * separate: quotedName refuses nothing, so names have to be checked before they are joined.
 */
#include "launch/ParameterText.h"

#include "launch/StandardRules.h"

#include <gtest/gtest.h>

namespace {

const QStringList twoConfigs = {QStringLiteral("a.cfg"), QStringLiteral("b.cfg")};

TEST(ParameterText, JoinsModConfigsTypedTextAndMapWithoutExtraSeparators) {
    struct Case {
        QString typed;
        // Without a map no map command is added at all, not even its "+".
        std::optional<ChosenMap> map;
        QString expected;
    };
    // The flag chooses the command: true runs the written command file with "exec
    // createmap.tarvolin", false puts "map q3dm17" on the line itself.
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
        // The typed text is always introduced by " +", even when empty, and the map follows with a
        // "+" of its own and no blank. Empty text therefore gives "++map q3dm17", and "set r_mode
        // 4" gives "+set r_mode 4+map q3dm17".
        EXPECT_EQ(parameterText(inputs), c.expected) << "typed: " << c.typed.toStdString();
    }
}

TEST(ParameterText, RulesAloneAreFollowedByTheEmptyTypedText) {
    const ParameterInputs inputs{.rulesChecked = true};
    // Nothing stands before the rules when no mod is given, and the closing " +" is the typed
    // text's, here with nothing after it.
    EXPECT_EQ(parameterText(inputs), StandardRules + QStringLiteral(" +"));
}

TEST(ParameterText, RulesFollowTheModDirectlyAndPrecedeTheConfigs) {
    const ParameterInputs inputs{.modFolder = QStringLiteral("defrag"),
                                 .rulesChecked = true,
                                 .checkedConfigs = {QStringLiteral("z.cfg")},
                                 .commandLineText = QStringLiteral("set name x")};
    // The rules are appended to the mod's name as they are, with no separator put between, so
    // StandardRules has to bring its own.
    EXPECT_EQ(parameterText(inputs), QStringLiteral("+set fs_game defrag") + StandardRules +
                                         QStringLiteral(" +exec z.cfg +set name x"));
}

TEST(ParameterText, ConfigsKeepTheOrderTheyAreGivenIn) {
    const ParameterInputs inputs{.checkedConfigs = {QStringLiteral("z.cfg"),
                                                    QStringLiteral("a.cfg"),
                                                    QStringLiteral("My Config.cfg")}};
    // Each config brings its blank in front, so without a mod the line begins with one. "z.cfg"
    // stays before "a.cfg": sorting them would change which config has the last word on a setting.
    EXPECT_EQ(parameterText(inputs),
              QStringLiteral(" +exec z.cfg +exec a.cfg +exec \"My Config.cfg\" +"));
}

// The engine ends a word at a blank, a command at ";" and a command-line command at "+", unless
// they stand inside double quotes, and takes each byte of a letter outside ASCII for a blank
// there too; every other name goes in as it always did.
TEST(ParameterText, ModConfigAndMapNamesThatWouldBeCutAreQuoted) {
    const struct {
        const char* name;
        const char* passed;
    } cases[] = {
        {"defrag", "defrag"},
        {"my-mod_2.0(x)[y]'z'$w", "my-mod_2.0(x)[y]'z'$w"},
        {"df/run1", "df/run1"},
        {"über", "\"über\""},
        {"café.cfg", "\"café.cfg\""},
        {"карта", "\"карта\""},
        {"my mod", "\"my mod\""},
        {"My Settings (copy).cfg", "\"My Settings (copy).cfg\""},
        {"a;b.cfg", "\"a;b.cfg\""},
        {"x+y.cfg", "\"x+y.cfg\""},
        {"tab\there", "\"tab\there\""},
        {" lead", "\" lead\""},
        // A map below a folder of maps can open the tokenizer's comments.
        {"comment//x", "\"comment//x\""},
        {"df/*run", "\"df/*run\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The table holds UTF-8 bytes, so both columns are decoded before they are compared;
        // "über" is then four letters, not five.
        const QString name = QString::fromUtf8(c.name);
        const QString passed = QString::fromUtf8(c.passed);
        // Names with a tab are quoted here too, although whyNotPassable turns them down.
        EXPECT_EQ(quotedName(name), passed) << c.name;
        // The same name serves as mod, config and map, so one row shows that all three places
        // quote alike; "b.cfg" shows that a plain neighbour stays unquoted.
        const ParameterInputs inputs{.modFolder = name,
                                     .rulesChecked = true,
                                     .checkedConfigs = {name, QStringLiteral("b.cfg")},
                                     .commandLineText = QStringLiteral("set r_mode 4"),
                                     .map = ChosenMap{name, false}};
        // The empty name is a mod that was given, so "+set fs_game " is still written with nothing
        // behind it; inputs that leave the mod out get no such command.
        EXPECT_EQ(parameterText(inputs), QStringLiteral("+set fs_game ") + passed + StandardRules +
                                             QStringLiteral(" +exec ") + passed +
                                             QStringLiteral(" +exec b.cfg +set r_mode 4+map ") +
                                             passed)
            << c.name;
    }
}

// The engine gets the command line split at runs of blanks and joined with single spaces, so a
// name whose blanks are not single spaces could only reach it changed.
TEST(ParameterText, NamesTheEngineCannotGetWholeAreNotPassableAndSayWhy) {
    // Single blanks pass, even at either end, because quotes keep them. A blank followed by a tab
    // is reported as a tab, not as two blanks, and a name with both a quote and a double blank
    // gets just one reason, the quote. U+FFFD is what decoding leaves in place of bytes that are
    // not UTF-8, so the real name can no longer be told from it.
    const struct {
        QString name;
        std::optional<QString> why;
    } cases[] = {
        {QStringLiteral("defrag"), std::nullopt},
        {QStringLiteral("my mod; x+y"), std::nullopt},
        {QStringLiteral(" lead and trail "), std::nullopt},
        {QString::fromUtf8("café über"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("my\"mod"), QStringLiteral("a double quote")},
        {QStringLiteral("\""), QStringLiteral("a double quote")},
        {QStringLiteral("two\nlines.cfg"), QStringLiteral("a line break")},
        {QStringLiteral("cr\r.cfg"), QStringLiteral("a line break")},
        {QStringLiteral("my  mod"), QStringLiteral("two blanks in a row")},
        {QStringLiteral("a  b.cfg"), QStringLiteral("two blanks in a row")},
        {QStringLiteral("end  "), QStringLiteral("two blanks in a row")},
        {QStringLiteral("x\ty.cfg"), QStringLiteral("a tab")},
        {QStringLiteral("x \ty.cfg"), QStringLiteral("a tab")},
        {QStringLiteral("bell\a.cfg"), QStringLiteral("a control character")},
        {QStringLiteral("esc\x1b[1m"), QStringLiteral("a control character")},
        {QStringLiteral("del\x7f"), QStringLiteral("a control character")},
        {QString::fromUtf8("c1\u0085"), QStringLiteral("a control character")},
        {QStringLiteral("caf\uFFFD.cfg"), QStringLiteral("a byte that is not UTF-8")},
        {QStringLiteral("first\" then  two"), QStringLiteral("a double quote")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whyNotPassable(c.name), c.why) << c.name.toStdString();
        // The short answer must agree with the long one: a name is passable exactly when there is
        // no reason against it.
        EXPECT_EQ(isPassableName(c.name), !c.why) << c.name.toStdString();
    }
}

TEST(ParameterText, NoModNoRulesNoConfigsGivesThePlusAndTheMap) {
    const ParameterInputs inputs{.map = ChosenMap{QStringLiteral("ctf1"), false}};
    // The blank and the first "+" belong to the empty typed text, the second "+" to the map.
    EXPECT_EQ(parameterText(inputs), QStringLiteral(" ++map ctf1"));
}

} // namespace

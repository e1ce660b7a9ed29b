/*
 * Pins down the text form of a profile, whose fields stand between bars in the order name,
 * executable, mod, configs. build joins the fields, while nameOf, holds and choose take a record
 * apart again. The tables also feed in records cut short, where a missing match is an index of -1
 * and not an error.
 */
#include "settings/ProfileRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileRecord, NameIsWhatStandsBetweenTheFirstCharacterAndTheNextBar) {
    const std::pair<QString, QString> cases[] = {
        {"|fast|game.exe|mymod|a.cfg|", "fast"},
        {"|fast", "fast"},
        {"||game.exe|", ""},
        {"|", ""},
        {"", ""},
        {"xab|c|", "ab"},
    };
    for (const auto& [record, name] : cases)
        EXPECT_EQ(ProfileRecord::nameOf(record), name) << record.toStdString();
}

TEST(ProfileRecord, BuiltRecordsReadBackTheirFields) {
    const QString record = ProfileRecord::build("fast", "game.exe", "mymod", {"a.cfg", "b.cfg"});
    EXPECT_EQ(record, "|fast|game.exe|mymod|a.cfg|b.cfg|");
    // An empty executable keeps its place between two bars, so that the mod is still the third
    // field.
    EXPECT_EQ(ProfileRecord::build("fast", "", "mymod", {}), "|fast||mymod|");
    EXPECT_EQ(ProfileRecord::nameOf(record), "fast");
    for (const char* field : {"fast", "game.exe", "mymod", "a.cfg", "b.cfg"})
        EXPECT_TRUE(ProfileRecord::holds(record, field)) << field;
    for (const char* field : {"a", "cfg", "game", "A.CFG", ""})
        EXPECT_FALSE(ProfileRecord::holds(record, field)) << field;
}

TEST(ProfileRecord, EachFieldIsMatchedOnlyByItsOwnCandidates) {
    struct Case {
        const char* record;
        QStringList executables;
        QStringList mods;
        // Indices into the lists above, -1 for no match. Without an executable the mod is not
        // matched either, as |p|B.EXE|defrag| shows.
        int executable;
        int mod;
        // What follows the mod, with its leading bar: a lone bar when no configs follow, empty
        // when no mod matched.
        const char* configs;
    };
    const QStringList engines{"a.exe", "b.exe"};
    const QStringList mods{"cpma", "defrag"};
    // In the third record the name a.exe is also an engine, yet b.exe at index 1 is expected,
    // because the search starts after the name. defrag then gives mod 1, and |cpma|a.exe| stays as
    // configs although both are candidates.
    const Case cases[] = {
        {"|fast|b.exe|defrag|a.cfg|b.cfg|", engines, mods, 1, 1, "|a.cfg|b.cfg|"},
        {"|defrag|b.exe|cpma|", engines, mods, 1, 0, "|"},
        {"|a.exe|b.exe|defrag|cpma|a.exe|", engines, mods, 1, 1, "|cpma|a.exe|"},
        // A field is the whole text between its bars, in letter case too.
        {"|p|b.exe|defrag2|", engines, mods, 1, -1, ""},
        {"|p|B.EXE|defrag|", engines, mods, -1, -1, ""},
        {"|p|a.exe|cpm|", engines, mods, 0, -1, ""},
        // A folder may hold a bar; it is matched where its field starts.
        {"|p|x|y.exe|m|n|c.cfg|", {"x", "x|y.exe"}, {"m|n"}, 1, 0, "|c.cfg|"},
        // Records cut short or damaged.
        {"|p|a.exe|", engines, mods, 0, -1, ""},
        {"|p|a.exe", engines, mods, -1, -1, ""},
        {"|p|", engines, mods, -1, -1, ""},
        {"|p", engines, mods, -1, -1, ""},
        {"|", engines, mods, -1, -1, ""},
        {"", engines, mods, -1, -1, ""},
        {"||a.exe|cpma|", engines, mods, 0, 0, "|"},
        {"|p||cpma|", {}, mods, -1, -1, ""},
    };
    for (const Case& c : cases) {
        const ProfileRecord::Choice choice = ProfileRecord::choose(c.record, c.executables, c.mods);
        EXPECT_EQ(choice.executable, c.executable) << c.record;
        EXPECT_EQ(choice.mod, c.mod) << c.record;
        EXPECT_EQ(choice.configs, c.configs) << c.record;
    }
}

} // namespace

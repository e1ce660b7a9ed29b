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
    EXPECT_EQ(ProfileRecord::build("fast", "", "mymod", {}), "|fast||mymod|");
    EXPECT_EQ(ProfileRecord::nameOf(record), "fast");
    for (const char* field : {"fast", "game.exe", "mymod", "a.cfg", "b.cfg"})
        EXPECT_TRUE(ProfileRecord::holds(record, field)) << field;
    for (const char* field : {"a", "cfg", "game", "A.CFG", ""})
        EXPECT_FALSE(ProfileRecord::holds(record, field)) << field;
}

} // namespace

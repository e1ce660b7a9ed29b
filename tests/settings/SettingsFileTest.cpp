/*
 * Checks the settings file by writing through one call and reading the whole file back with read.
 * Each test gets its own temporary game folder, so a file exists only once the test has written
 * one. Many tests write twice, a long or full value and then a shorter or empty one, to show what
 * the second write leaves standing. The last test compares a batch of changes with the same writes
 * made singly, byte for byte.
 */
#include "settings/SettingsFile.h"

#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

class SettingsFileTest : public testing::Test {
protected:
    GameFolder program;
    // Must stay declared after program: members are initialised in that order, and this one takes
    // its path from program.
    SettingsFile settings{program.path() + u'/'};
};

QList<Profile> profilesOf(const QStringList& records) {
    QList<Profile> profiles;
    for (const QString& record : records)
        profiles.append(Profile::fromRecord(record));
    return profiles;
}

// Turns profiles back into text, so that lists can be compared and a failure prints readable
// records.
QStringList recordsOf(const QList<Profile>& profiles) {
    QStringList records;
    for (const Profile& profile : profiles)
        records.append(profile.record());
    return records;
}

SettingsFile::Choices someChoices() {
    SettingsFile::Choices choices;
    choices.executable = QStringLiteral("quake3e.x86_64");
    choices.modFolder = QStringLiteral("defrag");
    choices.configs = QStringLiteral("|a.cfg|b c.cfg|");
    choices.profile = QStringLiteral("fast");
    // The default is true, so reading back false proves that the value was stored.
    choices.rulesChecked = false;
    return choices;
}

} // namespace

TEST_F(SettingsFileTest, LivesBesideTheProgramAndIsOnlyMadeByAWrite) {
    EXPECT_EQ(settings.path(), program.pathOf("Tarvolin.ini"));
    EXPECT_FALSE(settings.exists());
    const SettingsFile::Stored nothing = settings.read();
    EXPECT_TRUE(nothing.choices.executable.isEmpty());
    EXPECT_TRUE(nothing.choices.rulesChecked) << "the box starts checked";
    EXPECT_TRUE(nothing.profiles.isEmpty());
    EXPECT_TRUE(nothing.history.isEmpty());
    // Asked again after the read, since reading must not create the file.
    EXPECT_FALSE(settings.exists());
}

TEST_F(SettingsFileTest, WrittenChoicesReadBack) {
    settings.writeChoices(someChoices(), true, true);
    ASSERT_TRUE(settings.exists());
    const SettingsFile::Choices read = settings.read().choices;
    EXPECT_EQ(read.executable, "quake3e.x86_64");
    EXPECT_EQ(read.modFolder, "defrag");
    EXPECT_EQ(read.configs, "|a.cfg|b c.cfg|");
    EXPECT_EQ(read.profile, "fast");
    EXPECT_FALSE(read.rulesChecked);
}

TEST_F(SettingsFileTest, WithoutAListedExecutableOrModTheirStoredValuesStay) {
    settings.writeChoices(someChoices(), true, true);
    SettingsFile::Choices other;
    other.profile = QStringLiteral("Custom");
    // Both flags are false, so the empty executable, mod and configs in other must not replace the
    // stored ones. The profile and the rules box are written all the same.
    settings.writeChoices(other, false, false);
    const SettingsFile::Choices read = settings.read().choices;
    EXPECT_EQ(read.executable, "quake3e.x86_64");
    EXPECT_EQ(read.modFolder, "defrag");
    EXPECT_EQ(read.configs, "|a.cfg|b c.cfg|");
    EXPECT_EQ(read.profile, "Custom");
    EXPECT_TRUE(read.rulesChecked) << "the rules box is always written";
}

TEST_F(SettingsFileTest, ClearingTheModOrTheConfigsEmptiesOnlyThat) {
    settings.writeChoices(someChoices(), true, true);
    // The configs go first, while the mod still stands, to show that clearing them leaves the mod
    // alone.
    settings.clearConfigs();
    EXPECT_EQ(settings.read().choices.modFolder, "defrag");
    EXPECT_TRUE(settings.read().choices.configs.isEmpty());
    settings.clearMod();
    EXPECT_TRUE(settings.read().choices.modFolder.isEmpty());
    EXPECT_EQ(settings.read().choices.executable, "quake3e.x86_64");
}

TEST_F(SettingsFileTest, HistoryKeepsTheFirstTenEntriesWithoutBlanksUntilErased) {
    QStringList entries;
    for (int i = 0; i < 12; ++i)
        entries.append(QStringLiteral("+set line %1").arg(i));
    entries[3].clear();
    settings.writeHistory(entries);
    QStringList expected = entries.first(SettingsFile::historyLength);
    expected.removeAt(3);
    EXPECT_EQ(settings.read().history, expected);

    // A shorter history after a longer one: entries left over from the first write would show up
    // here.
    settings.writeHistory({QStringLiteral("one")});
    EXPECT_EQ(settings.read().history, QStringList{"one"}) << "the keys beyond are emptied";
    settings.eraseHistory();
    EXPECT_TRUE(settings.read().history.isEmpty());
}

TEST_F(SettingsFileTest, ProfilesAreReplacedWholeOrUpdatedInPlace) {
    const QStringList three = {"|a|q3|m|", "|b|q3|m|x.cfg|", "|c|q3|n|"};
    // Replacing comes first, so that the updates below have three stored records to write over.
    settings.replaceProfiles(profilesOf(three));
    EXPECT_EQ(recordsOf(settings.read().profiles), three);

    // Updating writes the count and the records over what stands; the third key stays behind
    // the count, so it is not read.
    settings.updateProfiles(profilesOf({"|a2|q3|m|", "|b|q3|m|x.cfg|"}));
    EXPECT_EQ(recordsOf(settings.read().profiles), QStringList({"|a2|q3|m|", "|b|q3|m|x.cfg|"}));
    // Growing again raises the count to three, which brings the third record back into what is
    // read.
    settings.updateProfiles(profilesOf(three));
    EXPECT_EQ(recordsOf(settings.read().profiles), three);

    settings.replaceProfiles({});
    EXPECT_TRUE(settings.read().profiles.isEmpty());
}

TEST_F(SettingsFileTest, LastMapsReadBackWithTheirBytesAndADamagedSectionCostsNothing) {
    // The second name has outer spaces and quotes, which an INI value can easily lose. The third
    // carries raw bytes beside its text; \x82 on its own is not valid UTF-8, so the bytes have to
    // be stored apart from the name.
    const QList<SettingsFile::LastMap> maps = {
        {"defrag", "q3dm17", {}},
        {"my mod", " padded \"map\" ", {}},
        {"osp", QString::fromUtf8("cafés"), QByteArray("caf\x82s")},
    };
    settings.replaceLastMaps(maps);
    EXPECT_EQ(settings.read().lastMaps, maps);
    settings.replaceLastMaps({maps.at(0)});
    EXPECT_EQ(settings.read().lastMaps, QList<SettingsFile::LastMap>({maps.at(0)}));

    // A count that claims more than is there, and an entry without its map, give what is there.
    program.write("Tarvolin.ini", "[LastMaps]\nCount=2147483647\nMod0=defrag\nMap0=q3dm1\n"
                                  "Mod1=osp\nMod2=cpma\nMap2=cpm22\nBytes2=zz\n");
    // Mod1 has no map and is left out without ending the list, so entry 2 is still read. Its
    // unusable Bytes2 gives empty bytes but does not cost the entry.
    EXPECT_EQ(settings.read().lastMaps,
              QList<SettingsFile::LastMap>({{"defrag", "q3dm1", {}}, {"cpma", "cpm22", {}}}));
}

TEST_F(SettingsFileTest, ChangesMadeTogetherEqualTheSingleWritesAndAreSavedAtOnce) {
    // Starts from a file with a comment, CRLF line ends and older values, so that the comparison
    // also covers how existing text is treated.
    const QByteArray before =
        "; kept\r\n[Profiles]\r\nCount=1\r\nProfile0=|old|q3|m|\r\n[LastMaps]\r\n"
        "Count=1\r\nMod0=m\r\nMap0=q3dm1\r\n[Configuration]\r\nExe=q3\r\n";
    const QList<Profile> profiles = profilesOf({"|a|q3|m|", "|b|q3|n|x.cfg|"});
    const QList<SettingsFile::LastMap> maps = {{"n", "q3dm17", {}}, {"m", "cafés", "caf\x82s"}};
    const QStringList history = {"+set a 1", "+set b 2"};

    GameFolder single;
    single.write("Tarvolin.ini", before);
    const SettingsFile one(single.path());
    // The same calls in the same order as in the batch below, each written to the file on its own.
    one.writeChoices(someChoices(), true, true);
    one.writeHistory(history);
    one.replaceProfiles(profiles);
    one.replaceLastMaps(maps);

    program.write("Tarvolin.ini", before);
    SettingsFile::Changes changes = settings.change();
    changes.writeChoices(someChoices(), true, true);
    changes.writeHistory(history);
    changes.replaceProfiles(profiles);
    changes.replaceLastMaps(maps);
    EXPECT_EQ(fileBytes(settings.path()), before) << "nothing is written before the save";
    changes.save();
    // Comparing bytes takes in line ends, comments and the order of sections. The reads that
    // follow show that the shared result is also the right one.
    EXPECT_EQ(fileBytes(settings.path()), fileBytes(one.path()));

    const SettingsFile::Stored stored = settings.read();
    EXPECT_EQ(stored.choices.modFolder, "defrag");
    EXPECT_EQ(stored.history, history);
    EXPECT_EQ(recordsOf(stored.profiles), recordsOf(profiles));
    EXPECT_EQ(stored.lastMaps, maps);
}

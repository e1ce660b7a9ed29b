/*
 * Checks what the window carries from one run to the next through Tarvolin.ini: engine, mod,
 * ticked configs, selected profile, rules box, command history and the profile records. A typical
 * test stores a file, calls make() to build a form that reads it, looks at the controls, saves
 * with SaveSettings() or a start, and then compares the file's text or calls make() again as the
 * next run. The fixture's folder and that one file are the state the runs share. Damaged, outdated
 * and unwritable files are covered as well as good ones.
 */
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QByteArray script = "#!/bin/sh\n";

// Builds the [CommandLine] section with its ten keys written out. value(i) gives an empty string
// past the end, so {"b", "a"} becomes String0=b, String1=a, and String2= to String9= with nothing
// after the sign.
QStringList historyLines(const QStringList& entries) {
    QStringList lines{"[CommandLine]"};
    for (int i = 0; i < 10; ++i)
        lines.append(QStringLiteral("String%1=%2").arg(i).arg(entries.value(i)));
    return lines;
}

class RememberedChoices : public FormFixture {
protected:
    // make() is left to the tests, since the settings file has to be in place before the form
    // reads it. Several tests rely on game.exe and mymod being the first entries of their lists.
    RememberedChoices() {
        game.writeExecutable("game.exe", script);
        game.writeExecutable("other.exe", script);
        game.write("mymod/m.pk3");
        game.write("mymod/fast.cfg");
        game.write("mymod/slow.cfg");
        game.write("zmod/z.pk3");
        game.write("zmod/z.cfg");
    }

    QString settingsPath() const { return game.pathOf("Tarvolin.ini"); }
    void store(const QStringList& lines) const {
        game.write("Tarvolin.ini", crlfLines(lines).toUtf8());
    }

    QStringList checked() const { return form->mods.checkedConfigs(); }
    std::optional<QString> selectedModFolder() const { return form->mods.selectedFolder(); }
};

TEST_F(RememberedChoices, WithoutAFileTheFirstEntriesAreChosenAndNoFileIsMade) {
    make();
    EXPECT_EQ(form->mods.ModList.itemIndex(), 0);
    EXPECT_EQ(form->mods.lastModIndex(), 0);
    EXPECT_FALSE(form->mods.ConfigsListBox.items().isEmpty());
    EXPECT_EQ(checked(), QStringList());
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "game.exe");
    EXPECT_EQ(form->profiles.ProfilesBox.items(), QStringList({"Custom", "Default"}));
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");
    EXPECT_EQ(form->gameOptions.CommandLine.items.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
}

TEST_F(RememberedChoices, WhatStartSavesIsWhatTheNextRunRestores) {
    // The lines stand in the order that a file written from nothing gets: choices, history,
    // profiles. That lets the saved text be compared with them whole.
    const QStringList lines =
        QStringList{"[Configuration]",    "Exe=game.exe", "Mod=mymod",
                    "Configs=|fast.cfg|", "Profile=fast", "Rules=1"} +
        historyLines({"set sv_fps 125", "set g_speed 320"}) +
        QStringList{"[Profiles]", "Count=1", "Profile0=|fast|game.exe|mymod|fast.cfg|"};
    store(lines);
    make();
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "game.exe");
    EXPECT_EQ(selectedModFolder(), "mymod");
    EXPECT_EQ(form->mods.ConfigsListBox.items(), QStringList({"fast.cfg", "slow.cfg"}));
    EXPECT_EQ(checked(), QStringList({"fast.cfg"}));
    EXPECT_EQ(form->profiles.ProfilesBox.items(), QStringList({"fast", "Custom", "Default"}));
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "fast");
    EXPECT_EQ(profileRecords(), QStringList({"|fast|game.exe|mymod|fast.cfg|"}));
    EXPECT_EQ(form->gameOptions.CommandLine.items.items(),
              QStringList({"set sv_fps 125", "set g_speed 320"}));
    EXPECT_EQ(form->gameOptions.CommandLine.text(), "");

    // Without the old file nothing can be carried over from it, so the saved text comes from the
    // form alone.
    QFile::remove(settingsPath());
    form->SaveSettings();
    EXPECT_TRUE(form->closeRequested());
    EXPECT_EQ(fileText(settingsPath()), crlfLines(lines));
}

// The game keeps com_maxfps from the rules in its own config, so a player who unchecked the box
// must find it unchecked next time; nothing stored leaves it checked, as at a first start.
TEST_F(RememberedChoices, RulesBoxComesBackAsItWasAtStartAndCheckedWhenNothingIsStored) {
    make();
    EXPECT_TRUE(form->gameOptions.RulesBox.isChecked()) << "no file";
    form->gameOptions.RulesBox.setChecked(false);
    form->SaveSettings();
    EXPECT_TRUE(fileText(settingsPath()).contains("\r\nRules=0\r\n"));
    make();
    EXPECT_FALSE(form->gameOptions.RulesBox.isChecked());
    form->gameOptions.RulesBox.setChecked(true);
    form->SaveSettings();
    make();
    EXPECT_TRUE(form->gameOptions.RulesBox.isChecked());

    // Only a 0 under [Configuration] unticks the box. The key's letter case and quotes around the
    // value do not matter; an empty value, yes, or a Rules key in another section leaves it
    // ticked.
    const struct {
        QStringList stored;
        bool checked;
    } cases[] = {
        {{"[Configuration]", "Exe=game.exe"}, true}, {{"[Configuration]", "Rules="}, true},
        {{"[Configuration]", "Rules=yes"}, true},    {{"[Configuration]", "Rules=1"}, true},
        {{"[Configuration]", "rules=0"}, false},     {{"[Configuration]", "Rules=\"0\""}, false},
        {{"[Profiles]", "Rules=0"}, true},
    };
    for (const auto& c : cases) {
        store(c.stored);
        make();
        EXPECT_EQ(form->gameOptions.RulesBox.isChecked(), c.checked)
            << c.stored.join(u'|').toStdString();
    }
}

// A failed start saves the choices as well, the box among them; the three clear buttons leave it.
TEST_F(RememberedChoices, RulesBoxIsStoredByAFailedStartAndKeptByTheClearButtons) {
    make();
    form->gameOptions.RulesBox.setChecked(false);
    // With no engine selected the start fails, yet the unticked box still has to reach the file.
    form->gameOptions.ExecutableBox.setItemIndex(-1);
    EXPECT_TRUE(errorOf([&] { form->StartButtonClick(); }));
    form->programOptions.ClearCMDButtonClick();
    form->programOptions.ClearModButtonClick();
    form->programOptions.ClearConfigsButtonClick();
    make();
    EXPECT_FALSE(form->gameOptions.RulesBox.isChecked());
}

TEST_F(RememberedChoices, StoredChoicesThatAreGoneFallBackToTheFirstEntries) {
    game.write("mymod/ab.cfg");
    store({"[Configuration]", "Exe=GAME.EXE", "Mod=nomod", "Configs=|fast.cfg|slow.cfg|gone.cfg|",
           "Profile=nothing"});
    make();
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "game.exe");
    EXPECT_EQ(form->mods.ModList.itemIndex(), 0);
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");

    // Each config is looked for between bars, so a name inside another never counts.
    store({"[Configuration]", "Exe=other.exe", "Mod=mymod", "Configs=|fast.cfg|b.cfg|"});
    game.write("mymod/b.cfg");
    make();
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "other.exe");
    // checked() follows the list, not the stored text, so |fast.cfg|b.cfg| comes back as b.cfg,
    // fast.cfg.
    EXPECT_EQ(checked(), QStringList({"b.cfg", "fast.cfg"}));

    // A lone bar is what a save writes when no config is ticked.
    store({"[Configuration]", "Mod=mymod", "Configs=|"});
    make();
    EXPECT_EQ(checked(), QStringList());
}

TEST_F(RememberedChoices, StoredProfileIsShownButNotApplied) {
    // With no profile stored, the name Default is not taken up and Custom shows. Once a record
    // exists, as in the next case, the same line shows Default, while engine and mod still come
    // from Exe and Mod.
    store({"[Configuration]", "Exe=other.exe", "Mod=zmod", "Profile=Default"});
    make();
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");

    store({"[Configuration]", "Exe=other.exe", "Mod=zmod", "Profile=Default", "[Profiles]",
           "Count=1", "Profile0=|fast|game.exe|mymod|fast.cfg|"});
    make();
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Default");
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "other.exe");
    EXPECT_EQ(selectedModFolder(), "zmod");

    // Of equal names the last one stays selected.
    store({"[Configuration]", "Exe=other.exe", "Mod=zmod", "Configs=|", "Profile=twin",
           "[Profiles]", "Count=2", "Profile0=|twin|game.exe|mymod|",
           "Profile1=|twin|other.exe|zmod|"});
    make();
    EXPECT_EQ(form->profiles.ProfilesBox.itemIndex(), 1);
}

TEST_F(RememberedChoices, StoredProfileIsShownOnlyWhileItIsWhatStartWouldStart) {
    struct Case {
        const char* name;
        QStringList choices;
        const char* record;
        const char* shown;
    };
    // The stored name is shown again if its record gives the same engine, mod and configs as the
    // restored choices; otherwise the selector says Custom. Configs the mod no longer has are left
    // out of the comparison, so gone.cfg in a record does no harm, whereas one ticked config too
    // many or too few breaks the match.
    const Case cases[] = {
        {"the profile's own choices",
         {"Exe=game.exe", "Mod=mymod", "Configs=|fast.cfg|"},
         "|fast|game.exe|mymod|fast.cfg|",
         "fast"},
        {"a config the mod no longer has",
         {"Exe=game.exe", "Mod=mymod", "Configs=|fast.cfg|"},
         "|fast|game.exe|mymod|fast.cfg|gone.cfg|",
         "fast"},
        {"mod and configs cleared",
         {"Exe=game.exe", "Mod=", "Configs="},
         "|fast|game.exe|mymod|fast.cfg|",
         "Custom"},
        {"configs cleared",
         {"Exe=game.exe", "Mod=mymod", "Configs="},
         "|fast|game.exe|mymod|fast.cfg|",
         "Custom"},
        {"one more config",
         {"Exe=game.exe", "Mod=mymod", "Configs=|fast.cfg|slow.cfg|"},
         "|fast|game.exe|mymod|fast.cfg|",
         "Custom"},
        {"another engine",
         {"Exe=other.exe", "Mod=mymod", "Configs=|fast.cfg|"},
         "|fast|game.exe|mymod|fast.cfg|",
         "Custom"},
        {"another mod",
         {"Exe=game.exe", "Mod=zmod", "Configs=|fast.cfg|"},
         "|fast|game.exe|mymod|fast.cfg|",
         "Custom"},
        {"its engine is gone",
         {"Exe=game.exe", "Mod=mymod", "Configs=|"},
         "|fast|gone.exe|mymod|",
         "Custom"},
    };
    for (const Case& c : cases) {
        store(QStringList{"[Configuration]", "Profile=fast"} + c.choices +
              QStringList{"[Profiles]", "Count=1", QString("Profile0=") + c.record});
        make();
        EXPECT_EQ(form->profiles.ProfilesBox.text(), c.shown) << c.name;
        // What Start stores is what is shown.
        form->SaveSettings();
        // The save wrote the shown entry as Profile, so the second run has to agree with the
        // first; a Custom that turned back into fast would fail here.
        make();
        EXPECT_EQ(form->profiles.ProfilesBox.text(), c.shown) << c.name;
    }
}

TEST_F(RememberedChoices, ProfileCountIsTrustedOnlyAsFarAsTheFileHasKeys) {
    struct Case {
        const char* count;
        QStringList names;
    };
    // The count is an upper bound, not a promise: 3 or 2000000000 gives the two records present.
    // 0x2 is read as 2, while a negative number or a word gives none. Stepping through the count
    // itself would take two billion rounds for two keys.
    const Case cases[] = {
        {"0", {}},           {"-3", {}},        {"many", {}},
        {"0x2", {"a", "b"}}, {"3", {"a", "b"}}, {"2000000000", {"a", "b"}},
    };
    for (const Case& c : cases) {
        // The second record has a name and nothing more, not even a closing bar, and still counts
        // as a profile.
        store({"[Profiles]", QStringLiteral("Count=%1").arg(c.count), "Profile0=|a|x|y|",
               "Profile1=|b"});
        make();
        EXPECT_EQ(form->profiles.ProfilesBox.items(), c.names + QStringList({"Custom", "Default"}))
            << c.count;
        EXPECT_EQ(profileRecords().size(), c.names.size()) << c.count;
    }
}

TEST_F(RememberedChoices, ProfilesAfterAMissingNumberAreKeptThroughStart) {
    struct Case {
        const char* name;
        QStringList stored;
        QStringList names;
    };
    // Valid numbers run from 0 to Count - 1 and are taken in number order, not file order:
    // Profile2 stands before Profile1, yet the names come out as b, c. Gaps are skipped, so
    // Profile0 and Profile3 under Count=4 give a, d. Profile2147483647 equals its count and falls
    // outside, and Profile01 does not pass for Profile1.
    const Case cases[] = {
        {"a gap in the middle", {"Count=4", "Profile0=|a|x|y|", "Profile3=|d|x|y|"}, {"a", "d"}},
        {"the first number missing", {"Count=3", "Profile2=|c|x|y|", "Profile1=|b|"}, {"b", "c"}},
        {"a huge count and a gap",
         {"Count=2147483647", "Profile0=|a|", "Profile7=|h|", "Profile2147483647=|never|"},
         {"a", "h"}},
        {"numbers at and beyond the count are not profiles",
         {"Count=2", "Profile0=|a|", "Profile2=|c|", "Profile01=|z|"},
         {"a"}},
    };
    for (const Case& c : cases) {
        store(QStringList{"[Profiles]"} + c.stored);
        make();
        EXPECT_EQ(form->profiles.ProfilesBox.items(), c.names + QStringList({"Custom", "Default"}))
            << c.name;
        // Saving rewrites the section, so a record overlooked beyond a gap would be gone for good;
        // the next run shows that d, c and h are still there.
        form->SaveSettings();
        make();
        EXPECT_EQ(form->profiles.ProfilesBox.items(), c.names + QStringList({"Custom", "Default"}))
            << c.name << ", after Start";
    }
}

TEST_F(RememberedChoices, LongConfigsAndProfileRecordsSurviveStart) {
    QString configs = QStringLiteral("|");
    QStringList names;
    for (int i = 0; i < 150; ++i) {
        // Three padded digits, 000 to 149, make the sorted list match the order of the loop, which
        // comparing checked() with names needs.
        const QString name =
            QStringLiteral("checked_config_number_%1.cfg").arg(i, 3, 10, QChar(u'0'));
        game.write(QStringLiteral("mymod/") + name);
        names.append(name);
        configs += name + u'|';
    }
    // A name has 29 characters and its bar makes 30, so 150 names and the first bar come to 4501.
    // The check guards the test's purpose should the names or their number change.
    ASSERT_GT(configs.size(), 2047);
    const QString record = QStringLiteral("|long|game.exe|mymod") + configs;
    store({"[Configuration]", "Exe=game.exe", "Mod=mymod", "Configs=" + configs, "[Profiles]",
           "Count=1", "Profile0=" + record});
    make();
    EXPECT_EQ(checked(), names);
    EXPECT_EQ(profileRecords(), QStringList{record});

    form->SaveSettings();
    const QStringList saved = fileText(settingsPath()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(saved.contains("Configs=" + configs));
    EXPECT_TRUE(saved.contains("Profile0=" + record));
    make();
    EXPECT_EQ(checked(), names);
    EXPECT_EQ(profileRecords(), QStringList{record});
}

TEST_F(RememberedChoices, HistoryKeepsTenNewestFirstAndNeverMovesAKnownLine) {
    struct Case {
        const char* name;
        QStringList stored;
        QString typed;
        QStringList saved;
    };
    // The newest line comes first, so 9 is the oldest and ten.first(9) leaves it out when new goes
    // on top.
    const QStringList ten = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const Case cases[] = {
        {"known line keeps its place", {"b", "a"}, "a", {"b", "a"}},
        {"new line on top", {"b", "a"}, "c", {"c", "b", "a"}},
        {"nothing typed", {"b", "a"}, "", {"b", "a"}},
        {"letter case makes a new line", {"b", "a"}, "A", {"A", "b", "a"}},
        {"the eleventh is dropped", ten, "new", QStringList{"new"} + ten.first(9)},
        {"ten restored in order", ten, "", ten},
    };
    for (const Case& c : cases) {
        store(historyLines(c.stored));
        make();
        form->gameOptions.CommandLine.setText(c.typed);
        form->SaveSettings();
        // [CommandLine] was in the file already and keeps its place in front; the missing sections
        // are added after it. game.exe and mymod appear because the first entries are chosen when
        // nothing is stored.
        EXPECT_EQ(fileText(settingsPath()),
                  crlfLines(historyLines(c.saved) +
                            QStringList{"[Configuration]", "Exe=game.exe", "Mod=mymod", "Configs=|",
                                        "Profile=Custom", "Rules=1", "[Profiles]", "Count=0",
                                        "Profile0="}))
            << c.name;
        // In these cases the typed line was known or empty and the history did not change. The
        // edit is still cleared after the save.
        if (c.saved == c.stored) {
            EXPECT_EQ(form->gameOptions.CommandLine.text(), "") << c.name;
        }
    }
}

TEST_F(RememberedChoices, EmptyHistoryKeysAreSkippedAndBlanksDropped) {
    // An empty String1 does not end the reading, so String9 is still reached; String10 lies past
    // the ten keys 0 to 9. The blanks before y are cut off.
    store({"[CommandLine]", "String0=x", "String1=", "String2=  y", "String9=last",
           "String10=never"});
    make();
    EXPECT_EQ(form->gameOptions.CommandLine.items.items(), QStringList({"x", "y", "last"}));
}

TEST_F(RememberedChoices, StartWithoutModsOrEnginesKeepsTheStoredChoices) {
    GameFolder bare;
    bare.write(
        "Tarvolin.ini",
        crlfLines({"[Configuration]", "Exe=game.exe", "Mod=mymod", "Configs=|a.cfg|"}).toUtf8());
    TMForm noMods(locationOf(bare), dialogs, starter, english);
    noMods.FormCreate();
    noMods.gameOptions.CommandLine.setText("+set x 1");
    EXPECT_TRUE(errorOf([&] { noMods.StartButtonClick(); }))
        << "nothing can be started without an engine";
    EXPECT_FALSE(noMods.closeRequested());
    // With no engine and no mod to select, Exe, Mod and Configs stay as stored instead of being
    // blanked. The selector, the rules box and the typed line have values of their own and are
    // written.
    EXPECT_EQ(fileText(bare.pathOf("Tarvolin.ini")),
              crlfLines(QStringList{"[Configuration]", "Exe=game.exe", "Mod=mymod",
                                    "Configs=|a.cfg|", "Profile=Custom", "Rules=1"} +
                        historyLines({"+set x 1"}) +
                        QStringList{"[Profiles]", "Count=0", "Profile0="}));
}

TEST_F(RememberedChoices, ClearButtonsActOnTheFileAndTheHistory) {
    store(QStringList{"[Configuration]", "Exe=game.exe", "Mod=zmod", "Configs=|z.cfg|"} +
          historyLines({"a", "b"}));
    make();
    form->gameOptions.CommandLine.setText("typed");
    form->programOptions.ClearCMDButtonClick();
    EXPECT_EQ(form->gameOptions.CommandLine.text(), "");
    EXPECT_EQ(form->gameOptions.CommandLine.items.count(), 0);
    form->programOptions.ClearModButtonClick();
    form->programOptions.ClearConfigsButtonClick();
    EXPECT_EQ(selectedModFolder(), "zmod");
    EXPECT_EQ(checked(), QStringList({"z.cfg"}));
    // Clearing the history removes its whole section, while Mod and Configs stay as empty keys and
    // Exe is untouched. The selection in the window does not change.
    EXPECT_EQ(fileText(settingsPath()),
              crlfLines({"[Configuration]", "Exe=game.exe", "Mod=", "Configs="}));

    make();
    EXPECT_EQ(form->gameOptions.CommandLine.items.count(), 0);
    EXPECT_EQ(form->mods.ModList.itemIndex(), 0);
    // A Start after clearing stores the mod in use again.
    form->mods.ModList.setItemIndex(int(form->mods.folders().indexOf("zmod")));
    form->SaveSettings();
    make();
    EXPECT_EQ(selectedModFolder(), "zmod");
}

TEST_F(RememberedChoices, RefusedSaveIsReportedAndTheWindowStaysOpen) {
    game.makeFolder("Tarvolin.ini");
    make();
    EXPECT_EQ(errorOf([&] { form->SaveSettings(); }), "Unable to write to " + settingsPath());
    // Closing after a refused save would lose the choices, so the window must not ask to close.
    EXPECT_FALSE(form->closeRequested());
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());

    // What the file could not take the window does not show as stored either: the typed line
    // stays typed, out of the history.
    form->gameOptions.CommandLine.setText("+set typed 1");
    EXPECT_TRUE(errorOf([&] { form->SaveSettings(); }));
    EXPECT_EQ(form->gameOptions.CommandLine.text(), "+set typed 1");
    EXPECT_EQ(form->gameOptions.CommandLine.items.count(), 0);

    // A start that fails and a save that fails are both told, in one report.
    form->gameOptions.ExecutableBox.setItemIndex(-1);
    // The failed start comes first and the failed save follows on a line of its own, so neither
    // hides the other.
    EXPECT_EQ(errorOf([&] { form->StartButtonClick(); }),
              "Cannot start the game. No game executable is selected.\nUnable to write to " +
                  settingsPath());
    EXPECT_FALSE(form->closeRequested());
}

} // namespace

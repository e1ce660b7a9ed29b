/*
 * Drives the window's profile handling through its own controls and checks the result in the
 * selector, in the choices of engine, mod and configs, and in the text of Tarvolin.ini. The
 * fixture lays out two engines and two mods and builds a form while no settings file exists. Tests
 * then go through choose(), create() and pick(); those that need stored profiles write the file
 * first and call make() again so that a new form reads it. A record reads
 * |name|executable|mod|configs|, with a bar after each config.
 */
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QByteArray script = "#!/bin/sh\n";

class Profiles : public FormFixture {
protected:
    // The folder is filled before make(), so the form finds the engines, mods and configs when it
    // is built. With no settings file the selector starts with just Custom and Default.
    Profiles() {
        game.writeExecutable("a.exe", script);
        game.writeExecutable("b.exe", script);
        game.write("mymod/m.pk3");
        game.write("mymod/fast.cfg");
        game.write("mymod/slow.cfg");
        game.write("zmod/z.pk3");
        game.write("zmod/z.cfg");
        game.writeCatalogue();
        make();
    }

    QString settingsPath() const { return game.pathOf("Tarvolin.ini"); }

    // The choices as the player would set them by hand.
    void choose(const QString& executable, const QString& mod, const QStringList& configs) {
        // indexOf gives -1 for a name that is not listed, so pass names that exist in the folder:
        // a misspelt one selects nothing and shows up only in a later check.
        form->gameOptions.ExecutableBox.setItemIndex(
            int(form->gameOptions.ExecutableBox.items().indexOf(executable)));
        // The row is looked up in folders(), so mod is a folder name, and folders() has to stay in
        // step with the rows of ModList.
        form->mods.ModList.setItemIndex(int(form->mods.folders().indexOf(mod)));
        // The handler is called by hand after the index is set and before configs are ticked,
        // because the loop looks the names up in the list of the mod just chosen.
        form->mods.ModListClick();
        for (const QString& config : configs)
            form->mods.ConfigsListBox.setChecked(
                int(form->mods.ConfigsListBox.items().indexOf(config)), true);
    }

    // The new profile takes the choices in force at that moment, so call choose() first; two calls
    // in a row store the same choices under two names.
    void create(const QString& name) {
        form->profiles.ProfileNameEdit.setText(name);
        form->CreateButtonClick();
    }

    void pick(const QString& entry) {
        form->profiles.ProfilesBox.setItemIndex(
            int(form->profiles.ProfilesBox.items().indexOf(entry)));
        form->ProfilesBoxChange();
    }

    QStringList checked() const { return form->mods.checkedConfigs(); }
    std::optional<QString> selectedModFolder() const { return form->mods.selectedFolder(); }
};

TEST_F(Profiles, NewProfilesGoOnTopAndAreWrittenAtOnce) {
    choose("a.exe", "mymod", {"fast.cfg"});
    create("fast");
    choose("b.exe", "zmod", {});
    create("slow");
    EXPECT_EQ(form->profiles.ProfilesBox.items(),
              QStringList({"slow", "fast", "Custom", "Default"}));
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "slow");
    EXPECT_EQ(form->profiles.ProfileNameEdit.text(), "slow");
    // fast was Profile0 until slow went in above it: numbers follow the selector from the top and
    // do not belong to a profile. There is no [Configuration] section, as creating a profile does
    // not store the current choices.
    EXPECT_EQ(fileText(settingsPath()),
              crlfLines({"[Profiles]", "Count=2", "Profile0=|slow|b.exe|zmod|",
                         "Profile1=|fast|a.exe|mymod|fast.cfg|"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // The next run shows them in the same order.
    make();
    EXPECT_EQ(form->profiles.ProfilesBox.items(),
              QStringList({"slow", "fast", "Custom", "Default"}));
}

TEST_F(Profiles, ExistingNameIsUpdatedOnlyWhenThePlayerSaysYes) {
    choose("a.exe", "mymod", {"fast.cfg"});
    create("fast");
    create("other");
    // mymod is selected already, so fast.cfg keeps its tick and slow.cfg joins it. That is why the
    // update further down stores fast.cfg|slow.cfg.
    choose("a.exe", "mymod", {"slow.cfg"});
    const QString before = fileText(settingsPath());

    // A refusal leaves the file and the order alone, and the selector stays on other, the profile
    // made last.
    dialogs.answers = {false};
    create("fast");
    EXPECT_EQ(fileText(settingsPath()), before);
    EXPECT_EQ(form->profiles.ProfilesBox.items(),
              QStringList({"other", "fast", "Custom", "Default"}));
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "other");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Question);
    EXPECT_EQ(dialogs.shown.at(0).caption, "Attention!!!");
    EXPECT_EQ(dialogs.shown.at(0).text,
              "Profile with this name is already exist!\nWould you like to update this profile?");

    // The updated record keeps its place, second in the file, instead of moving to the top as a
    // new one would.
    dialogs.answers = {true};
    create("fast");
    EXPECT_EQ(form->profiles.ProfilesBox.items(),
              QStringList({"other", "fast", "Custom", "Default"}));
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "fast");
    EXPECT_EQ(profileRecords().at(1), "|fast|a.exe|mymod|fast.cfg|slow.cfg|");
    EXPECT_EQ(fileText(settingsPath()),
              crlfLines({"[Profiles]", "Count=2", "Profile0=|other|a.exe|mymod|fast.cfg|",
                         "Profile1=|fast|a.exe|mymod|fast.cfg|slow.cfg|"}));
}

TEST_F(Profiles, NamesTheSelectorCannotHoldAreRefusedSilently) {
    // A bar separates the fields of a record, so a name holding one would shift the fields after
    // it; Custom and Default are the selector's fixed entries.
    for (const QString name : {"", "Custom", "Default", "a|b", "|"}) {
        create(name);
        EXPECT_EQ(form->profiles.ProfileNameEdit.text(), "") << name.toStdString();
        EXPECT_EQ(form->profiles.ProfilesBox.count(), 2) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Names are compared exactly: another letter case or a leading blank makes a different name.
    // New ones go on top, so the list shows these three in reverse.
    for (const QString name : {"custom", " Custom", "DEFAULT"})
        create(name);
    EXPECT_EQ(form->profiles.ProfilesBox.items(),
              QStringList({"DEFAULT", " Custom", "custom", "Custom", "Default"}));
}

TEST_F(Profiles, WithoutAModNoProfileIsMadeAndThePlayerIsTold) {
    GameFolder bare;
    bare.writeExecutable("a.exe", script);
    bare.writeCatalogue();
    TMForm noMods(locationOf(bare), dialogs, starter, english);
    noMods.FormCreate();
    noMods.profiles.ProfileNameEdit.setText("fast");
    noMods.CreateButtonClick();
    EXPECT_EQ(noMods.profiles.ProfilesBox.items(), QStringList({"Custom", "Default"}));
    EXPECT_TRUE(recordsOf(noMods.profiles.storedProfiles()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(bare.pathOf("Tarvolin.ini")));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Message);
    EXPECT_EQ(dialogs.shown.at(0).caption, "Attention!!!");
}

TEST_F(Profiles, DeletingRewritesTheSectionAndLeavesTheChoices) {
    game.write("Tarvolin.ini",
               crlfLines({"[Profiles]", "Count=1", "Profile0=|only|b.exe|zmod|z.cfg|",
                          "Profile7=stale", "[Other]", "k=v"})
                   .toUtf8());
    make();
    form->profiles.DeleteButtonClick(); // "Custom" is selected: nothing to delete
    EXPECT_EQ(form->profiles.ProfilesBox.count(), 3);
    pick("only");
    form->profiles.DeleteButtonClick();
    EXPECT_EQ(form->profiles.ProfilesBox.items(), QStringList({"Custom", "Default"}));
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");
    EXPECT_TRUE(profileRecords().isEmpty());
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "b.exe");
    EXPECT_EQ(checked(), QStringList({"z.cfg"}));
    // The whole section is rewritten: the stray Profile7 goes, [Profiles] now stands behind
    // [Other], and an empty list still leaves Profile0= beside Count=0.
    EXPECT_EQ(fileText(settingsPath()),
              crlfLines({"[Other]", "k=v", "[Profiles]", "Count=0", "Profile0="}));
}

TEST_F(Profiles, PickingAProfileAppliesItsChoices) {
    game.write("mymod/ab.cfg");
    game.write("Tarvolin.ini",
               crlfLines({"[Profiles]", "Count=3", "Profile0=|fast|b.exe|mymod|slow.cfg|ab.cfg|",
                          "Profile1=|other|a.exe|zmod|", "Profile2=|gone|a.exe|nomod|"})
                   .toUtf8());
    make();
    choose("a.exe", "zmod", {"z.cfg"});

    pick("fast");
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "fast");
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "b.exe");
    EXPECT_EQ(selectedModFolder(), "mymod");
    // The record has slow.cfg before ab.cfg; checked() follows the order of the list instead.
    EXPECT_EQ(checked(), QStringList({"ab.cfg", "slow.cfg"}));

    pick("other");
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "a.exe");
    EXPECT_EQ(selectedModFolder(), "zmod");
    EXPECT_EQ(checked(), QStringList());

    // A profile whose mod is gone changes nothing but the selector.
    form->mods.ConfigsListBox.setChecked(0, true);
    pick("gone");
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");
    EXPECT_EQ(form->gameOptions.ExecutableBox.text(), "a.exe");
    EXPECT_EQ(selectedModFolder(), "zmod");
    EXPECT_EQ(checked(), QStringList({"z.cfg"}));

    pick("Default");
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Default");
    EXPECT_EQ(form->gameOptions.ExecutableBox.itemIndex(), 0);
    EXPECT_EQ(form->mods.ModList.itemIndex(), 0);
    EXPECT_EQ(checked(), QStringList());
}

TEST_F(Profiles, ProfileNamedAfterAModOrAnEngineSelectsWhatItsOwnFieldsSay) {
    struct Case {
        const char* record;
        const char* executable;
        const char* mod;
        QStringList checked;
    };
    // Either mod may come first in the folder's order, so each is also a profile's name.
    const Case cases[] = {
        {"|zmod|a.exe|mymod|slow.cfg|", "a.exe", "mymod", {"slow.cfg"}},
        {"|mymod|b.exe|zmod|", "b.exe", "zmod", {}},
        {"|a.exe|b.exe|mymod|", "b.exe", "mymod", {}},
        {"|fast.cfg|a.exe|mymod|slow.cfg|", "a.exe", "mymod", {"slow.cfg"}},
        // An engine's or a mod's name among the configs is no executable or mod field.
        {"|late|b.exe|mymod|a.exe|zmod|fast.cfg|", "b.exe", "mymod", {"fast.cfg"}},
    };
    for (const Case& c : cases) {
        game.write("Tarvolin.ini",
                   crlfLines({"[Profiles]", "Count=1", QString("Profile0=") + c.record}).toUtf8());
        make();
        // Start from the other engine and the other mod, so a pick that applied nothing cannot
        // pass by luck.
        choose(c.executable == QString("a.exe") ? "b.exe" : "a.exe",
               c.mod == QString("mymod") ? "zmod" : "mymod", {});
        pick(ProfileRecord::nameOf(c.record));
        EXPECT_EQ(form->profiles.ProfilesBox.itemIndex(), 0) << c.record;
        EXPECT_EQ(form->gameOptions.ExecutableBox.text(), c.executable) << c.record;
        EXPECT_EQ(selectedModFolder(), c.mod) << c.record;
        EXPECT_EQ(checked(), c.checked) << c.record;
    }
}

TEST_F(Profiles, ChangingACheckMarkLeavesTheProfile) {
    choose("a.exe", "mymod", {"fast.cfg"});
    create("fast");
    // Row 1 is slow.cfg, after fast.cfg. Ticking it moves the selector to Custom, while the stored
    // record keeps just fast.cfg.
    form->mods.ConfigsListBox.setChecked(1, true);
    form->mods.ConfigsListBoxClickCheck();
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");
    EXPECT_EQ(profileRecords(), QStringList({"|fast|a.exe|mymod|fast.cfg|"}));
}

TEST_F(Profiles, DefaultWithoutModsEmptiesTheConfigList) {
    GameFolder bare;
    bare.writeExecutable("a.exe", script);
    TMForm noMods(locationOf(bare), dialogs, starter, english);
    noMods.FormCreate();
    noMods.mods.ConfigsListBox.add("left.cfg");
    noMods.gameOptions.ExecutableBox.setItemIndex(-1);
    // With no profiles Custom is row 0 and Default row 1. left.cfg was planted above so that an
    // emptied list proves the handler cleared it.
    noMods.profiles.ProfilesBox.setItemIndex(1);
    noMods.ProfilesBoxChange();
    EXPECT_EQ(noMods.gameOptions.ExecutableBox.itemIndex(), 0);
    EXPECT_EQ(noMods.mods.ConfigsListBox.count(), 0);
}

TEST_F(Profiles, RefusedWriteIsReportedAndTheListsKeepTheChange) {
    // A folder under the settings file's name makes the write fail, although the profile has
    // already gone into the lists.
    game.makeFolder("Tarvolin.ini");
    form->profiles.ProfileNameEdit.setText("fast");
    EXPECT_EQ(errorOf([&] { form->CreateButtonClick(); }), "Unable to write to " + settingsPath());
    EXPECT_EQ(form->profiles.ProfilesBox.items(), QStringList({"fast", "Custom", "Default"}));
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

} // namespace

#include "app/TMForm.h"
#include "base/Error.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/RecordingStarter.h"

#include <gtest/gtest.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

class ModSelection : public testing::Test {
protected:
    ModSelection() {
        game.write("alpha/a.pk3");
        game.write("alpha/zeta.cfg");
        game.write("beta/b.pk3");
        game.write("beta/b.cfg");
        game.write("beta/Autoexec.CFG");
        game.makeFolder("beta/folder.cfg");
        game.write("beta/sub/nested.cfg");
        game.write("beta/readme.txt");
        form = std::make_unique<TMForm>(game.location(), dialogs, starter, english);
        form->FormCreate();
    }

    int indexOf(const QString& folder) const { return int(form->mods.folders().indexOf(folder)); }

    void click(const QString& folder) {
        form->mods.ModList.setItemIndex(indexOf(folder));
        form->mods.ModListClick();
    }

    GameFolder game;
    FakeDialogs dialogs;
    RecordingStarter starter;
    std::unique_ptr<TMForm> form;
};

TEST_F(ModSelection, PickingAModListsItsConfigsSortedAndUncheckedAndResetsTheRest) {
    click("alpha");
    form->mods.ConfigsListBox.setChecked(0, true);
    form->mods.MapBox.addAll({"q3dm1", "q3dm2"});
    form->mods.MapBox.setItemIndex(2);
    form->programOptions.ProfilesBox.setItemIndex(1);

    click("beta");
    EXPECT_EQ(form->mods.lastModIndex(), indexOf("beta"));
    EXPECT_EQ(form->mods.ConfigsListBox.items(),
              QStringList({"Autoexec.CFG", "b.cfg", "folder.cfg"}));
    for (int i = 0; i < form->mods.ConfigsListBox.count(); ++i)
        EXPECT_FALSE(form->mods.ConfigsListBox.isChecked(i));
    EXPECT_EQ(form->mods.MapBox.items(), QStringList({ModsPage::MapListPlaceholder}));
    EXPECT_EQ(form->mods.MapBox.itemIndex(), 0);
    EXPECT_EQ(form->programOptions.ProfilesBox.text(), "Custom");
}

TEST_F(ModSelection, ClickingTheModAlreadyListedChangesNothing) {
    click("beta");
    form->mods.ConfigsListBox.setChecked(1, true);
    form->mods.MapBox.addAll({"q3dm1"});
    form->mods.MapBox.setItemIndex(1);
    form->programOptions.ProfilesBox.setItemIndex(1);

    click("beta");
    EXPECT_TRUE(form->mods.ConfigsListBox.isChecked(1));
    EXPECT_EQ(form->mods.MapBox.itemIndex(), 1);
    EXPECT_EQ(form->programOptions.ProfilesBox.text(), "Default");

    click("alpha");
    click("beta");
    EXPECT_FALSE(form->mods.ConfigsListBox.isChecked(1)) << "another mod and back lists it again";
}

TEST_F(ModSelection, ListingWithNoModSelectedReportsTheIndexErrorAfterClearing) {
    click("alpha");
    form->mods.ModList.setItemIndex(-1);
    try {
        form->mods.ListModConfigs();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (-1)");
    }
    EXPECT_EQ(form->mods.lastModIndex(), -1);
    EXPECT_EQ(form->mods.ConfigsListBox.count(), 0);
}

} // namespace

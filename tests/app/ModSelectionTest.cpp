/*
 * Checks what picking a mod does to the rest of the form. The fixture writes two mods and builds
 * the form once; the tests then click mods and look at the config list, the map box and the
 * profile. The form remembers the last mod listed, and that index decides whether a click lists
 * anything anew.
 */
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace {

class ModSelection : public FormFixture {
protected:
    // The files come before make(), because the mods are scanned while the form is built.
    // "folder.cfg" is a folder and is still listed by its name, while nested.cfg lies one level
    // too deep.
    ModSelection() {
        game.write("alpha/a.pk3");
        game.write("alpha/zeta.cfg");
        game.write("beta/b.pk3");
        game.write("beta/b.cfg");
        game.write("beta/Autoexec.CFG");
        game.makeFolder("beta/folder.cfg");
        game.write("beta/sub/nested.cfg");
        game.write("beta/readme.txt");
        make();
    }

    // Gives -1 for a folder that is not listed.
    int indexOf(const QString& folder) const { return int(form->mods.folders().indexOf(folder)); }
};

TEST_F(ModSelection, PickingAModListsItsConfigsSortedAndUncheckedAndResetsTheRest) {
    clickMod("alpha");
    // This and the next lines change the state that the second click has to reset.
    form->mods.ConfigsListBox.setChecked(0, true);
    form->maps.MapBox.addAll({"q3dm1", "q3dm2"});
    form->maps.MapBox.setItemIndex(2);
    form->profiles.ProfilesBox.setItemIndex(1);

    clickMod("beta");
    EXPECT_EQ(form->mods.lastModIndex(), indexOf("beta"));
    EXPECT_EQ(form->mods.ConfigsListBox.items(),
              QStringList({"Autoexec.CFG", "b.cfg", "folder.cfg"}));
    for (int i = 0; i < form->mods.ConfigsListBox.count(); ++i)
        EXPECT_FALSE(form->mods.ConfigsListBox.isChecked(i));
    EXPECT_EQ(form->maps.MapBox.items(), QStringList({MapChoice::MapListPlaceholder}));
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 0);
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Custom");
}

TEST_F(ModSelection, ClickingTheModAlreadyListedChangesNothing) {
    clickMod("beta");
    form->mods.ConfigsListBox.setChecked(1, true);
    form->maps.MapBox.addAll({"q3dm1"});
    form->maps.MapBox.setItemIndex(1);
    form->profiles.ProfilesBox.setItemIndex(1);

    clickMod("beta");
    EXPECT_TRUE(form->mods.ConfigsListBox.isChecked(1));
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 1);
    EXPECT_EQ(form->profiles.ProfilesBox.text(), "Default");

    // Going through another mod changes the remembered index, so beta is listed afresh and its
    // check mark is lost.
    clickMod("alpha");
    clickMod("beta");
    EXPECT_FALSE(form->mods.ConfigsListBox.isChecked(1)) << "another mod and back lists it again";
}

// The list is cleared before the selected folder is looked up, so the error leaves no configs of
// alpha behind.
TEST_F(ModSelection, ListingWithNoModSelectedReportsTheIndexErrorAfterClearing) {
    clickMod("alpha");
    form->mods.ModList.setItemIndex(-1);
    EXPECT_EQ(errorOf([&] { form->mods.ListModConfigs(); }), "List index out of bounds (-1)");
    EXPECT_EQ(form->mods.lastModIndex(), -1);
    EXPECT_EQ(form->mods.ConfigsListBox.count(), 0);
}

} // namespace

#include "app/TarvolinCode.h"
#include "base/Error.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"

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
        form = std::make_unique<TMForm>(game.location(), dialogs, english);
        form->FormCreate();
    }

    int indexOf(const QString& folder) const { return int(form->ModFolders.indexOf(folder)); }

    void click(const QString& folder) {
        form->ModList.setItemIndex(indexOf(folder));
        form->ModListClick();
    }

    GameFolder game;
    FakeDialogs dialogs;
    std::unique_ptr<TMForm> form;
};

TEST_F(ModSelection, PickingAModListsItsConfigsSortedAndUncheckedAndResetsTheRest) {
    click("alpha");
    form->ConfigsListBox.setChecked(0, true);
    form->MapBox.addAll({"q3dm1", "q3dm2"});
    form->MapBox.setItemIndex(2);
    form->ProfilesBox.setItemIndex(1);

    click("beta");
    EXPECT_EQ(form->LastModIndex, indexOf("beta"));
    EXPECT_EQ(form->ConfigsListBox.items(), QStringList({"Autoexec.CFG", "b.cfg", "folder.cfg"}));
    for (int i = 0; i < form->ConfigsListBox.count(); ++i)
        EXPECT_FALSE(form->ConfigsListBox.isChecked(i));
    EXPECT_EQ(form->MapBox.items(), QStringList({TMForm::MapListPlaceholder}));
    EXPECT_EQ(form->MapBox.itemIndex(), 0);
    EXPECT_EQ(form->ProfilesBox.text(), "Custom");
}

TEST_F(ModSelection, ClickingTheModAlreadyListedChangesNothing) {
    click("beta");
    form->ConfigsListBox.setChecked(1, true);
    form->MapBox.addAll({"q3dm1"});
    form->MapBox.setItemIndex(1);
    form->ProfilesBox.setItemIndex(1);

    click("beta");
    EXPECT_TRUE(form->ConfigsListBox.isChecked(1));
    EXPECT_EQ(form->MapBox.itemIndex(), 1);
    EXPECT_EQ(form->ProfilesBox.text(), "Default");

    click("alpha");
    click("beta");
    EXPECT_FALSE(form->ConfigsListBox.isChecked(1)) << "another mod and back lists it again";
}

TEST_F(ModSelection, ListingWithNoModSelectedReportsTheIndexErrorAfterClearing) {
    click("alpha");
    form->ModList.setItemIndex(-1);
    try {
        form->ListModConfigs();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (-1)");
    }
    EXPECT_EQ(form->LastModIndex, -1);
    EXPECT_EQ(form->ConfigsListBox.count(), 0);
}

} // namespace

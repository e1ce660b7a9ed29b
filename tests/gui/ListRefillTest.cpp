// Lists in the window are handed their items again only when the items changed: a new selection
// or new check marks are drawn on the rows the widget has, so that picking one of tens of
// thousands of maps never lays the whole drop-down out again.
#include "gui/WindowFixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

namespace {

// Counts every way a model can take new rows.
class Refills {
public:
    explicit Refills(QAbstractItemModel* model)
        : resets(model, &QAbstractItemModel::modelReset),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved) {}
    int resetCount() const { return int(resets.count()); }
    int total() const { return int(resets.count() + inserted.count() + removed.count()); }

private:
    QSignalSpy resets;
    QSignalSpy inserted;
    QSignalSpy removed;
};

// The rows after Get, in the drop-down's order.
enum Row { Placeholder, Ctf1, Dm1, Dm17, Rows };

class ListRefillTest : public MainWindowTest {
protected:
    ListRefillTest() {
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp", "maps/q3dm17.bsp"});
        game.write("baseq3/maps/ctf1.bsp");
        game.write("defrag/one.cfg");
        game.write("defrag/two.cfg");
        rebuild();
        window().show();
        modList = find<QListWidget>("ModList");
        modList->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
        pages().setCurrentIndex(1);
        get = find<QPushButton>("GetButton");
        get->click();
        maps = find<QComboBox>("MapBox");
        mapRefills = std::make_unique<Refills>(maps->model());
    }

    QListWidget* modList = nullptr;
    QPushButton* get = nullptr;
    QComboBox* maps = nullptr;
    std::unique_ptr<Refills> mapRefills;
};

TEST_F(ListRefillTest, PickingAMapMovesTheSelectionAndHandsTheDropDownNoList) {
    ASSERT_EQ(maps->count(), Rows);
    for (int row : {Dm17, Ctf1, Placeholder}) {
        maps->setCurrentIndex(row);
        EXPECT_EQ(form().maps.MapBox.itemIndex(), row) << "the pick reaches the model";
        EXPECT_EQ(maps->currentIndex(), row);
    }
    EXPECT_EQ(mapRefills->total(), 0);
    EXPECT_EQ(maps->count(), Rows);
}

TEST_F(ListRefillTest, GetAgainWithNothingChangedOnlyPutsTheSelectionBack) {
    maps->setCurrentIndex(Dm1);
    get->click();
    EXPECT_EQ(mapRefills->total(), 0);
    EXPECT_EQ(maps->count(), Rows);
    // Get selects the placeholder, as it always has; drawn without a new list.
    EXPECT_EQ(form().maps.MapBox.itemIndex(), Placeholder);
    EXPECT_EQ(maps->currentIndex(), Placeholder);
    get->click();
    EXPECT_EQ(mapRefills->total(), 0) << "nothing changed, nothing selected";
}

TEST_F(ListRefillTest, GetAfterAnArchiveWasAddedHandsTheDropDownTheNewListOnce) {
    maps->setCurrentIndex(Dm17);
    game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm2.bsp"});
    get->click();
    EXPECT_EQ(mapRefills->resetCount(), 1);
    ASSERT_EQ(maps->count(), Rows + 1);
    EXPECT_EQ(maps->itemText(Dm17 + 1), "q3dm2");
    EXPECT_EQ(maps->currentIndex(), Placeholder);
    // The list the widget has is the model's, row for row.
    for (int row = 0; row < maps->count(); ++row)
        EXPECT_EQ(maps->itemText(row), form().maps.MapBox.item(row)) << "row " << row;
}

TEST_F(ListRefillTest, AnotherModEmptiesTheDropDownThroughANewList) {
    modList->setCurrentRow(int(form().mods.folders().indexOf("osp")));
    EXPECT_EQ(mapRefills->resetCount(), 1);
    ASSERT_EQ(maps->count(), 1);
    EXPECT_EQ(maps->itemText(0), form().maps.MapBox.item(0));
}

TEST_F(ListRefillTest, PickingAModMovesTheModListsSelectionAndRefillsOnlyTheConfigs) {
    Refills modRefills(modList->model());
    auto* configs = find<QListWidget>("ConfigsListBox");
    ASSERT_EQ(configs->count(), 2);
    const int osp = int(form().mods.folders().indexOf("osp"));
    form().mods.ModList.setItemIndex(osp);
    window().render();
    EXPECT_EQ(modList->currentRow(), osp) << "a selection set by the program is drawn";
    modList->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    EXPECT_EQ(modRefills.total(), 0);
    EXPECT_EQ(configs->count(), 2);
}

TEST_F(ListRefillTest, CheckMarksAreTickedOnTheRowsTheConfigListHas) {
    auto* configs = find<QListWidget>("ConfigsListBox");
    ASSERT_EQ(configs->count(), 2);
    Refills configRefills(configs->model());
    // From the program, as a profile does, and from the player.
    form().mods.ConfigsListBox.setChecked(1, true);
    window().render();
    EXPECT_EQ(configs->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(configs->item(0)->checkState(), Qt::Unchecked);
    configs->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form().mods.ConfigsListBox.isChecked(0));
    form().mods.ConfigsListBox.setChecked(1, false);
    form().mods.ConfigsListBox.setItemIndex(1);
    window().render();
    EXPECT_EQ(configs->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(configs->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(configs->currentRow(), 1);
    EXPECT_EQ(configRefills.total(), 0);
    EXPECT_TRUE(configs->item(0)->flags() & Qt::ItemIsUserCheckable);
}

// The stored profiles, as the program opens with them.
class ProfileRefillTest : public MainWindowTest {};

TEST_F(ProfileRefillTest, PickingAProfileMovesTheSelectionAndHandsTheListNoRows) {
    game.writeCatalogue();
    form().FormCreate();
    window().render();
    auto* profiles = find<QComboBox>("ProfilesBox");
    ASSERT_EQ(profiles->count(), 2);
    Refills refills(profiles->model());
    for (int row : {1, 0, 1}) {
        emit profiles->activated(row);
        EXPECT_EQ(form().profiles.ProfilesBox.itemIndex(), row);
        EXPECT_EQ(profiles->currentText(), form().profiles.ProfilesBox.text());
    }
    EXPECT_EQ(profiles->currentText(), "Default");
    EXPECT_EQ(refills.total(), 0);
}

} // namespace

#include "app/TMForm.h"
#include "base/Error.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/RecordingStarter.h"

#include <gtest/gtest.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

class GetMaps : public testing::Test {
protected:
    GetMaps() {
        game.writeArchive("baseq3/pak0.pk3",
                          {"maps/q3dm1.bsp", "maps/q3dm17.bsp", "maps/Q3DM7.BSP", "x/outside.bsp"});
        game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm1.bsp"});
        game.write("baseq3/maps/loose.bsp.bsp");
        game.write("baseq3/rootlevel.bsp");
        game.writeArchive("defrag/df.pk3", {"maps/st1.bsp", "maps/evil;quit.bsp"});
        game.write("defrag/maps/runkull.bsp");
    }

    void make() { form = std::make_unique<TMForm>(game.location(), dialogs, starter, english); }
    void select(const QString& folder) {
        form->mods.ModList.setItemIndex(int(form->mods.folders().indexOf(folder)));
    }

    GameFolder game;
    FakeDialogs dialogs;
    RecordingStarter starter;
    std::unique_ptr<TMForm> form;
};

const QStringList baseMaps = {"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7"};

TEST_F(GetMaps, ListsBaseMapsThenTheModsSortedWithThePlaceholderSelected) {
    make();
    select("defrag");
    form->mods.GetButtonClick();
    EXPECT_EQ(form->mods.MapBox.items(),
              QStringList({"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7",
                           "runkull", "st1"}));
    EXPECT_EQ(form->mods.MapBox.itemIndex(), 0);

    form->mods.MapBox.setItemIndex(3);
    form->mods.GetButtonClick();
    EXPECT_EQ(form->mods.MapBox.count(), 8)
        << "a second press gives the same list, not a doubled one";
    EXPECT_EQ(form->mods.MapBox.itemIndex(), 0);
}

TEST_F(GetMaps, BaseFolderAsTheModIsListedOnce) {
    make();
    select("baseq3");
    form->mods.GetButtonClick();
    EXPECT_EQ(form->mods.MapBox.items(), baseMaps);
}

TEST_F(GetMaps, WithNoModSelectedTheBaseMapsAreListedAndTheIndexErrorFollows) {
    make();
    try {
        form->mods.GetButtonClick();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (-1)");
    }
    EXPECT_EQ(form->mods.MapBox.items(), baseMaps);
}

TEST_F(GetMaps, ABrokenArchiveIsReportedOnceAfterEveryOtherMapIsListed) {
    game.write("defrag/broken.pk3", "PK\x03\x04 truncated");
    make();
    select("defrag");
    try {
        form->mods.GetButtonClick();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(game.pathOf("defrag/broken.pk3")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(form->mods.MapBox.items().contains("st1"));
    EXPECT_TRUE(form->mods.MapBox.items().contains("runkull"));
    EXPECT_EQ(form->mods.MapBox.count(), 8);
}

} // namespace

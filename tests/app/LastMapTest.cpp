// The map of a mod's last start, remembered in Tarvolin.ini and chosen again at the next start
// without listing any map.
#include "support/FormFixture.h"
#include "support/RawZip.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class LastMap : public FormFixture {
protected:
    LastMap() {
        game.writeExecutable("game.exe", "#!/bin/sh\n");
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp", "maps/q3dm1.bsp"});
        game.writeArchive("defrag/df.pk3", {"maps/run1.bsp"});
        game.writeArchive("osp/osp.pk3", {"maps/osp_dm1.bsp"});
    }

    // A run: the form made, the mod clicked, Get pressed and the map chosen, then Start.
    void startOn(const QString& mod, const QString& map) {
        make();
        clickMod(mod);
        form->GetButtonClick();
        form->maps.MapBox.setItemIndex(map.isEmpty() ? 0
                                                     : int(form->maps.MapBox.items().indexOf(map)));
        form->StartButtonClick();
        ASSERT_TRUE(form->closeRequested());
    }

    QByteArray mapFile(const QString& mod) const {
        return fileBytes(game.pathOf(mod + "/createmap.tarvolin"));
    }
};

TEST_F(LastMap, TheNextRunShowsTheMapAloneAndStartsOnItWithoutListing) {
    startOn("defrag", "q3dm17");
    QFile::remove(game.pathOf("defrag/createmap.tarvolin"));

    make();
    EXPECT_EQ(form->mods.selectedFolder(), "defrag");
    EXPECT_EQ(form->maps.MapBox.items(), QStringList({"-=List of maps=-", "q3dm17"}));
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 1);
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 0u) << "nothing is listed at start";
    form->StartButtonClick();
    EXPECT_EQ(mapFile("defrag"), "map q3dm17");
}

TEST_F(LastMap, GetKeepsItChosenWhileItIsStillListed) {
    startOn("defrag", "q3dm17");
    make();
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.text(), "q3dm17");
    EXPECT_EQ(form->maps.MapBox.count(), 4);

    // Gone from the game folder since: Get lists what is there and the placeholder is chosen.
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    make();
    EXPECT_EQ(form->maps.MapBox.text(), "q3dm17");
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 0);
    EXPECT_FALSE(form->maps.MapBox.items().contains("q3dm17"));
}

TEST_F(LastMap, EachModKeepsItsOwnAndAnotherModStartsWithoutOne) {
    startOn("defrag", "run1");
    startOn("osp", "osp_dm1");
    // osp restored with its map; picking defrag empties the list as any change of mod does.
    make();
    EXPECT_EQ(form->maps.MapBox.text(), "osp_dm1");
    clickMod("defrag");
    EXPECT_EQ(form->maps.MapBox.items(), QStringList({"-=List of maps=-"}));

    // A start without a map forgets that mod's, and only that one's.
    startOn("osp", "");
    make();
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 0);
    EXPECT_EQ(form->maps.MapBox.count(), 1);
    startOn("defrag", "run1");
    make();
    EXPECT_EQ(form->maps.MapBox.text(), "run1");
}

// An old archive stores the name in code page 437: the next run names it in those bytes, as the
// game looks it up, without reading the archive again.
TEST_F(LastMap, ANameInAnArchivesOwnBytesIsStartedInThoseBytes) {
    game.write("baseq3/old.pk3", zipBytes({{"maps/caf\x82s.bsp"}}));
    startOn("defrag", QString::fromUtf8("cafés"));
    EXPECT_EQ(mapFile("defrag"), QByteArray("map \"caf\x82s\""));
    QFile::remove(game.pathOf("defrag/createmap.tarvolin"));

    make();
    EXPECT_EQ(form->maps.MapBox.text(), QString::fromUtf8("cafés"));
    form->StartButtonClick();
    EXPECT_EQ(mapFile("defrag"), QByteArray("map \"caf\x82s\""));
}

} // namespace

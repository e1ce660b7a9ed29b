// The titles and pictures of the listed maps, worked out off the window's thread after Get.
#include "support/FormFixture.h"
#include "support/TgaPicture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class MapArtTest : public FormFixture {
protected:
    MapArtTest() {
        game.writeExecutable("game.exe", "#!/bin/sh\n");
        game.writeFilledArchive(
            "baseq3/pak0.pk3",
            {{"maps/q3dm17.bsp", {}},
             {"maps/q3dm1.bsp", {}},
             {"scripts/arenas.txt", "{ map \"q3dm17\" longname \"The ^1Longest^7 Yard\" type "
                                    "\"ffa tourney\" }"},
             {"levelshots/q3dm17.tga", tgaPicture(512, 384)}});
        game.writeFilledArchive("defrag/df.pk3", {{"maps/run1.bsp", {}}});
        make();
        clickMod("defrag");
    }
    MapArt& art() { return form->maps.art; }
};

TEST_F(MapArtTest, TitlesAndPicturesOfTheListedMapsComeAfterGet) {
    EXPECT_FALSE(art().hasTitles());
    EXPECT_FALSE(art().picture("q3dm17")) << "nothing is known before Get";
    form->GetButtonClick();
    EXPECT_FALSE(art().hasTitles()) << "Get alone reads no script and no picture";
    art().waitUntilIdle();
    ASSERT_TRUE(art().hasTitles());
    const std::optional<MapTitle> title = art().title("q3dm17");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->longname(), "The ^1Longest^7 Yard");
    EXPECT_EQ(title->types(), "ffa tourney");
    EXPECT_FALSE(art().title("run1"));

    // Asked for, read off the window's thread, then kept: at most 256 pixels wide.
    EXPECT_FALSE(art().picture("q3dm17"));
    art().waitUntilIdle();
    const std::optional<QImage> shot = art().picture("q3dm17");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), QSize(256, 192));
    // A map without a picture is known to have none.
    EXPECT_FALSE(art().picture("q3dm1"));
    art().waitUntilIdle();
    ASSERT_TRUE(art().picture("q3dm1"));
    EXPECT_TRUE(art().picture("q3dm1")->isNull());

    // Another mod: nothing is known until its Get.
    clickMod("baseq3");
    EXPECT_FALSE(art().hasTitles());
    EXPECT_FALSE(art().picture("q3dm17"));
}

} // namespace

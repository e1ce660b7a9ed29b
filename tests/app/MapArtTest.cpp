// The titles and pictures of the listed maps, worked out off the window's thread after Get.
#include "support/FormFixture.h"
#include "support/RawZip.h"
#include "support/Slowdown.h"
#include "support/TgaPicture.h"

#include <QImage>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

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

// One archive of many maps and as many .arena files as half of them: each script read from the
// one open archive, not by opening the archive again.
QString writeManyArenas(const GameFolder& game, int arenas) {
    std::vector<RawEntry> entries;
    for (int i = 0; i < 2 * arenas; ++i)
        entries.push_back({"maps/m" + QByteArray::number(i) + ".bsp"});
    for (int i = 0; i < arenas; ++i)
        entries.push_back({"scripts/m" + QByteArray::number(i) + ".arena"});
    return game.write("baseq3/maps.pk3", zipBytes(entries));
}

// Polls, as the window would ask again; false when the deadline passes first.
bool within(std::chrono::milliseconds deadline, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(MapArtOfManyArenas, TheScanFinishes) {
    const GameFolder game;
    writeManyArenas(game, 5000);
    MapArt art(game.path(), game.path());
    art.rescan({"baseq3"});
    EXPECT_FALSE(art.title("m0"));
    // Generous: the scan takes a fraction of a second, where opening the archive again for each
    // file took minutes.
    EXPECT_TRUE(within(std::chrono::seconds(20), [&] { return art.hasTitles(); }));
}

TEST(MapArtOfManyArenas, GoesAtOnceWhileTheScanRuns) {
    const GameFolder game;
    writeManyArenas(game, 25000);
    // Gone at several moments of the scan: before it starts, while the archive is listed, while
    // its scripts are read.
    for (const int wait : {0, 20, 100, 300}) {
        auto art = std::make_unique<MapArt>(game.path(), game.path());
        art->rescan({"baseq3"});
        (void)art->title("m0");
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        const auto start = std::chrono::steady_clock::now();
        art.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::seconds(1) * sanitizerSlowdown)
            << "gone " << wait << " ms after the scan was asked for";
    }
}

} // namespace

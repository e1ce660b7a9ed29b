#include "mapnames/StoredMapName.h"

#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <gtest/gtest.h>

namespace {

// The map list shows every one of these as "café"; the game finds each only by the bytes its
// archive stores, as it compares names inside archives byte for byte.
TEST(StoredMapName, IsTheNameAsTheArchiveStoresItWhateverItsEncoding) {
    const QByteArray cp437 = "maps/caf\x82.bsp";
    const QByteArray utf8 = "maps/caf\xC3\xA9.bsp";
    const QString cafe = QString::fromUtf8("café");
    const struct {
        const char* what;
        RawEntry entry;
        QString map;
        QByteArray stored;
    } cases[] = {
        {"code page 437, as old tools wrote", {cp437}, cafe, "caf\x82"},
        {"flagged UTF-8", {utf8, utf8Flag}, cafe, "caf\xC3\xA9"},
        // Info-ZIP on Linux: UTF-8 bytes, no flag, the name again in a Unicode path field.
        {"UTF-8 with a Unicode path field",
         {utf8, 0, unicodePathField(utf8, "maps/café.bsp")},
         cafe,
         "caf\xC3\xA9"},
        {"code page 437 with a Unicode path field",
         {cp437, 0, unicodePathField(cp437, "maps/café.bsp")},
         cafe,
         "caf\x82"},
        {"in a folder, separated by \"\\\"",
         {"MAPS\\df\\run\x82.BSP"},
         "df/run\u00E9",
         "df/run\x82"},
        {"plain ASCII", {"maps/q3dm17.bsp"}, "q3dm17", "q3dm17"},
    };
    GameFolder game;
    for (const auto& c : cases) {
        const QString archive = game.write("pak.pk3", zipBytes({{"maps/other.bsp"}, c.entry}));
        EXPECT_EQ(storedMapName(archive, c.map), c.stored) << c.what;
    }
}

TEST(StoredMapName, IsTheFirstEntryGivingTheMapName) {
    GameFolder game;
    const QString archive =
        game.write("pak.pk3", zipBytes({{"maps/caf\xC3\xA9.bsp", utf8Flag}, {"maps/caf\x82.bsp"}}));
    EXPECT_EQ(storedMapName(archive, QString::fromUtf8("café")), QByteArray("caf\xC3\xA9"));
}

TEST(StoredMapName, IsNothingWhenTheArchiveNoLongerHoldsTheMap) {
    GameFolder game;
    const QString archive = game.write("pak.pk3", zipBytes({{"maps/caf\x82.bsp"}}));
    const QString cafe = QString::fromUtf8("café");
    EXPECT_EQ(storedMapName(archive, QString::fromUtf8("cafés")), std::nullopt);
    EXPECT_EQ(storedMapName(game.pathOf("missing.pk3"), cafe), std::nullopt);
    EXPECT_EQ(storedMapName(game.write("broken.pk3", "not an archive"), cafe), std::nullopt);
    EXPECT_EQ(storedMapName(game.makeFolder("folder.pk3"), cafe), std::nullopt);
    // An entry outside "maps/" gives no map name, whatever it is called.
    EXPECT_EQ(storedMapName(game.write("other.pk3", zipBytes({{"caf\x82.bsp"}})), cafe),
              std::nullopt);
}

} // namespace

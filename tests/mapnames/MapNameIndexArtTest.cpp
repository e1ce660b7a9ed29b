/*
 * Checks how the art kept in a MapNameCache passes through the bytes of the index. The tests
 * encode the cache's folders, decode the bytes for the same game folder and lister, and compare
 * the art of each entry. Art is expected back only for entries the cache holds as valid, and only
 * in a state that fits an archive whose maps were read. The last test changes single bytes under a
 * correct checksum to reach the checks behind it.
 */
#include "gamefiles/ZipReader.h"
#include "mapnames/MapList.h"
#include "mapnames/MapNameIndex.h"
#include "support/ArchiveChanges.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Encoding and decoding must name the same lister, as an index from another one is refused.
const QString lister = ZipReader::version();

void list(const GameFolder& game, MapNameCache& cache) {
    MapListing listing;
    for (const char* folder : {"baseq3", "mod"})
        listFolderMaps(game.path(), game.path(), folder, listing, &cache, 1);
}

// The checksum lies in bytes 12 to 15, lowest byte first, and covers everything from byte 16 on. A
// sum of 0x11223344 is stored as 44 33 22 11. The bytes must number at least 16.
QByteArray resealed(QByteArray bytes) {
    const auto* body = reinterpret_cast<const Bytef*>(bytes.constData() + 16);
    const auto sum = std::uint32_t(crc32(crc32(0, nullptr, 0), body, uInt(bytes.size() - 16)));
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = char(sum >> (8 * i));
    return bytes;
}

void writeGameWithArt(const GameFolder& game) {
    writeGameToChange(game);
    game.writeFilledArchive("baseq3/pak1.pk3", {{"levelshots/q3dm1.jpg", "jpeg"},
                                                {"scripts/arenas.txt", "{ map q3dm1 }"}});
    game.writeFilledArchive("mod/art.pk3", {{"maps/art.bsp", "bsp"},
                                            {"LevelShots\\Art.TGA", QByteArray(3000, 't')},
                                            {"scripts/art.arena", "{ map art }"}});
}

// What a decoded folder holds of the art of each entry, beside what the cache held.
void expectSameArt(const MapNameCache::Folder& decoded, const MapNameCache::Folder& kept) {
    // Has to stop here on a mismatch, since the loop uses one index for both folders.
    ASSERT_EQ(decoded.inOrder().size(), kept.inOrder().size());
    for (std::size_t i = 0; i < kept.inOrder().size(); ++i) {
        const MapNameCache::Kept& entry = kept.inOrder()[i];
        // An entry that is not valid will be read again, so nothing of its art is expected to have
        // been written.
        const MapNameCache::Art expected = entry.valid ? kept.artOf(entry) : MapNameCache::Art{};
        EXPECT_EQ(decoded.artOf(decoded.inOrder()[i]), expected) << entry.name.toStdString();
    }
}

TEST(MapNameIndexArt, KeepsTheArtOfEveryKeptArchiveAndNoneOfTheOthers) {
    const GameFolder game;
    writeGameWithArt(game);
    MapNameCache cache(farFuture);
    list(game, cache);
    const QByteArray bytes = MapNameIndex::encode(cache.allFolders(), game.path(), lister);
    const std::optional<MapNameCache::Folders> decoded =
        MapNameIndex::decode(bytes, game.path(), lister);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2);
    int withArt = 0;
    for (auto it = cache.allFolders().cbegin(); it != cache.allFolders().cend(); ++it) {
        const MapNameCache::Folder folder = decoded->value(it.key());
        expectSameArt(folder, *it);
        for (const MapNameCache::Kept& entry : folder.inOrder())
            withArt += folder.artOf(entry).state == ArtState::Read;
    }
    // Counted on the decoded side: four good archives from writeGameToChange and the two with art.
    // Without this, art missing on both sides would pass as equal.
    EXPECT_EQ(withArt, 6);
}

TEST(MapNameIndexArt, WritesNoArtThatNoListingKeeps) {
    // A valid entry with an identity and map names, thus an archive that was read; neither Failed
    // nor Skipped can be true of its art.
    MapNameCache::Kept named{"a.pk3", FileIdentity{1, 2, 3, 4, 5, 6, 7}, {}, true};
    named.maps.setNames({"a"});
    QByteArray records;
    // That it failed, for an archive whose maps were read.
    MapNameCache::Folder::appendArtRecord(records, ArtState::Failed, {});
    MapNameCache::Folder::appendArtRecord(records, ArtState::Skipped, {});
    MapNameCache cache;
    MapNameCache::Folder& folder = cache.folder("/game/mod/");
    folder.update({named, named}, records, {1, 2});
    // Makes sure the cache really held the odd state, so that Unknown below is the doing of
    // encoding and decoding.
    ASSERT_EQ(folder.artOf(folder.inOrder()[0]).state, ArtState::Failed);
    const std::optional<MapNameCache::Folders> decoded = MapNameIndex::decode(
        MapNameIndex::encode(cache.allFolders(), "/game/", lister), "/game/", lister);
    ASSERT_TRUE(decoded);
    const MapNameCache::Folder mod = decoded->value("/game/mod/");
    ASSERT_EQ(mod.inOrder().size(), 2);
    // The entries themselves survive with their names; only the art that does not fit them is
    // dropped, and it is Unknown rather than wrong.
    for (const MapNameCache::Kept& entry : mod.inOrder())
        EXPECT_EQ(mod.artOf(entry).state, ArtState::Unknown);
}

// Changed bytes whose checksum was made right again, as a writer of such bytes would leave them:
// refused, or taken only as what the writer writes back exactly.
TEST(MapNameIndexArt, AResealedChangeIsRefusedOrWrittenBackExactly) {
    const GameFolder game;
    game.writeFilledArchive("mod/art.pk3", {{"maps/art.bsp", "bsp"},
                                            {"levelshots/art.tga", "t"},
                                            {"scripts/art.arena", "{ map art }"}});
    game.write("mod/broken.pk3", "not a zip");
    MapNameCache cache(farFuture);
    list(game, cache);
    const QByteArray bytes = MapNameIndex::encode(cache.allFolders(), game.path(), lister);
    int taken = 0;
    // Starts behind the checksum, at the first byte it covers. The values are small counts and the
    // edges of signed and unsigned bytes.
    for (qsizetype at = 16; at < bytes.size(); ++at)
        for (char value : {'\x00', '\x01', '\x02', '\x7F', '\x80', '\xFF'}) {
            QByteArray changed = bytes;
            changed[at] = value;
            const std::optional<MapNameCache::Folders> folders =
                MapNameIndex::decode(resealed(changed), game.path(), lister);
            // A refusal is a good answer for any change, so only accepted bytes are looked at
            // further.
            if (!folders)
                continue;
            ++taken;
            const QByteArray again = MapNameIndex::encode(*folders, game.path(), lister);
            // What was accepted must survive another round of writing and reading unchanged; a
            // value that the writer cannot express would come back different.
            EXPECT_EQ(MapNameIndex::decode(again, game.path(), lister), folders)
                << "byte " << at << " set to " << int(value);
        }
    // Without at least one accepted change the comparison above would never have run.
    EXPECT_GT(taken, 0);
}

} // namespace

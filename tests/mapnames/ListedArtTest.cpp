/*
 * Checks that listedArt gives, for each archive of a listing, the art found when the archive was
 * read. The expected side comes from readAgain, which takes the same archives and reads their
 * directories anew; described turns both sides into text lines that can be compared. The tests
 * follow the art through a first listing, a listing without a cache, a listing outdated by a later
 * one, and changed archives listed from memory or from the index file. The last one bounds the
 * size of the store that the art is kept in.
 */
#include "mapnames/ListedArt.h"

#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/FileIdentity.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapNameIndexFile.h"
#include "support/ArchiveChanges.h"
#include "support/GameFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both folders go into one listing, baseq3 first, which is why the tests find baseq3 at art[0] and
// mod at art[1]. Without a cache the art of the archives stays Unknown.
MapListing list(const GameFolder& game, MapNameCache* cache, int threads = 1) {
    MapListing listing;
    for (const char* folder : {"baseq3", "mod"})
        listFolderMaps(game.path(), game.path(), folder, listing, cache, threads);
    return listing;
}

// One line per archive: its path, what is known of its art, and the art itself.
QStringList described(const std::vector<ListedFolderArt>& folders) {
    QStringList lines;
    for (const ListedFolderArt& folder : folders) {
        lines << folder.folder + u' ' + folder.looseFolder + (folder.known ? "" : " unknown");
        // The packed art is written as hex, so that any differing byte shows and zero bytes do not
        // matter to the text.
        for (const ArchiveArt& a : folder.archives)
            lines << a.path + u' ' + QString::number(int(a.state)) + u' ' + a.failure + u' ' +
                         QString::fromLatin1(a.packed().toByteArray().toHex());
    }
    return lines;
}

// What the art of each archive of a listing is, read again from the archives themselves.
QStringList readAgain(const MapListing& listing) {
    // Only the folders and archive paths are taken from the listing's art. State, failure and art
    // are all overwritten below, so a wrong value in them cannot carry over into the expected
    // side.
    std::vector<ListedFolderArt> folders = listedArt(listing);
    for (ListedFolderArt& folder : folders)
        for (ArchiveArt& a : folder.archives) {
            ArchiveRead read = ArchiveDirectory::read({{}, a.path}, ArchiveDirectory::artFolders());
            a.state = read.artState;
            // Joined as path, colon and reason, the form in which a listing records its failures,
            // so that the two texts can be equal.
            a.failure = read.artState == ArtState::Failed
                            ? read.failure->path() + ": " + read.failure->reason()
                            : QString();
            a.store = read.art;
            // The art just read has a store to itself: it begins at 0 and fills all of it, unlike
            // art that shares a folder's store.
            a.at = 0;
            a.size = read.art.size();
        }
    return described(folders);
}

// Adds two archives with art, one of them with a backslash and mixed case in an entry's name, and
// a folder whose name ends like an archive's.
void writeArtToo(const GameFolder& game) {
    game.writeFilledArchive("baseq3/pak1.pk3", {{"levelshots/q3dm1.jpg", "jpeg"},
                                                {"scripts/arenas.txt", "{ map q3dm1 }"}});
    game.writeFilledArchive("mod/art.pk3", {{"maps/art.bsp", "bsp"},
                                            {"LevelShots\\Art.TGA", QByteArray(3000, 't')},
                                            {"scripts/art.arena", "{ map art }"},
                                            {"scripts/art.defi", "{ map art author me }"}});
    game.makeFolder("mod/folder.pk3");
}

TEST(ListedArt, IsForEachArchiveInTheListingsOrderWhatItsDirectoryHolds) {
    const GameFolder game;
    writeGameToChange(game);
    writeArtToo(game);
    // Each round has a cache of its own, so the archives are really read with one thread and again
    // with four.
    for (int threads : {1, 4}) {
        MapNameCache cache(farFuture);
        const MapListing listing = list(game, &cache, threads);
        const std::vector<ListedFolderArt> art = listedArt(listing);
        ASSERT_EQ(art.size(), 2);
        EXPECT_EQ(art[0].folder, "baseq3");
        EXPECT_EQ(art[1].looseFolder, game.pathOf("mod"));
        ASSERT_EQ(art[1].archives.size(), 6);
        QStringList failures;
        int read = 0;
        for (const ListedFolderArt& folder : art)
            for (const ArchiveArt& a : folder.archives) {
                if (a.state == ArtState::Failed)
                    failures << a.failure;
                read += a.state == ArtState::Read;
            }
        // The folder named like an archive is skipped, as the game skips it.
        EXPECT_EQ(read, 6);
        // Six are read: the four good archives of writeGameToChange and the two that writeArtToo
        // adds. The broken one must fail with the very text the listing recorded.
        EXPECT_EQ(failures, QStringList({listing.failures.filter("broken.pk3")}));
        EXPECT_EQ(described(art), readAgain(listing));
    }
}

TEST(ListedArt, OfAListingWithoutACacheIsUnknownAndOfOneListedAgainSinceNotKnownAtAll) {
    const GameFolder game;
    writeArtToo(game);
    const MapListing listing = list(game, nullptr);
    for (const ListedFolderArt& folder : listedArt(listing)) {
        // The folder counts as known because its archives can be named; only their art is not.
        EXPECT_TRUE(folder.known);
        EXPECT_FALSE(folder.archives.empty());
        for (const ArchiveArt& a : folder.archives)
            EXPECT_EQ(a.state, ArtState::Unknown) << a.path.toStdString();
    }
    MapNameCache cache(farFuture);
    const MapListing first = list(game, &cache);
    game.writeFilledArchive("mod/more.pk3", {{"levelshots/more.tga", "x"}});
    // This listing finds more.pk3 and renews what the cache holds for mod. The first listing's art
    // for mod can then no longer be given, while baseq3 has not changed and stays known.
    list(game, &cache);
    const std::vector<ListedFolderArt> art = listedArt(first);
    EXPECT_TRUE(art[0].known);
    EXPECT_FALSE(art[1].known);
    EXPECT_TRUE(art[1].archives.empty());
}

class ListedArtChange : public testing::TestWithParam<ArchiveChange> {};

// After any change and Get again, from memory or from the index of an earlier run, the art is
// what a fresh listing reads.
TEST_P(ListedArtChange, IsWhatAFreshListingReads) {
    const GameFolder game;
    writeGameToChange(game);
    writeArtToo(game);
    const QTemporaryDir cacheFolder;
    MapNameIndexFile index(cacheFolder.path(), game.path());
    MapNameCache cache(farFuture);
    list(game, &cache);
    // The index is written before the change, so a run that starts from it meets archives that
    // differ from what it holds.
    index.writeFrom(cache);
    index.finishWriting();
    GetParam().apply(game);

    MapNameCache fresh(farFuture);
    const QStringList expected = described(listedArt(list(game, &fresh)));
    // Ties the expected text to the archives themselves; otherwise two listings that are wrong in
    // the same way would pass.
    EXPECT_EQ(expected, readAgain(list(game, nullptr)));
    EXPECT_EQ(described(listedArt(list(game, &cache))), expected) << "again, from memory";
    // The index file still holds the state before the change, since the listings above did not
    // write it.
    MapNameCache nextRun(farFuture);
    index.readInto(nextRun);
    EXPECT_EQ(described(listedArt(list(game, &nextRun))), expected) << "from the index";
}

INSTANTIATE_TEST_SUITE_P(, ListedArtChange, testing::ValuesIn(archiveChanges()),
                         [](const testing::TestParamInfo<ArchiveChange>& info) {
                             return testNameOf(info.param);
                         });

// Get after Get with an archive rewritten each time: the cache's art store keeps what is in use
// and not every version written before.
TEST(ListedArt, TakesNoMoreRoomAfterManyGetsThanItHolds) {
    const GameFolder game;
    QList<QPair<QString, QByteArray>> shots;
    for (int i = 0; i < 400; ++i)
        shots.append({QStringLiteral("levelshots/m%1.tga").arg(i), "x"});
    game.writeFilledArchive("mod/many.pk3", shots);
    game.writeFilledArchive("mod/few.pk3", {{"levelshots/a.tga", "x"}});
    MapNameCache cache(farFuture);
    list(game, &cache);
    // The size after one listing is the measure for the bound at the end.
    const qsizetype first = cache.find(game.pathOf("mod/"))->artStore().size();
    for (int round = 0; round < 60; ++round) {
        // One name of 400 changes, which is enough for all of many.pk3 to be read again, while
        // few.pk3 keeps the art of an earlier listing. Comparing in each round shows that art
        // still in use survives when room is taken back.
        shots[0].first = QStringLiteral("levelshots/round%1.tga").arg(round);
        game.writeFilledArchive("mod/many.pk3", shots);
        const MapListing listing = list(game, &cache);
        EXPECT_EQ(described(listedArt(listing)), readAgain(listing)) << round;
    }
    // Keeping every version would pile up 61 of many.pk3, one from the first listing and 60 from
    // the rounds. Three times the first size plus 65536 bytes leaves room for some leftovers but
    // not for that.
    EXPECT_LT(cache.find(game.pathOf("mod/"))->artStore().size(), 3 * first + (64 << 10));
}

} // namespace

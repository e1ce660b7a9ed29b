/*
 * Checks that listing through a MapNameCache gives what a listing without one gives, while reading
 * only archives and folders that may have changed. The counters archivesRead and foldersRead only
 * grow, so the tests compare them before and after a listing. The cache takes a clock: farFuture
 * lets files just written count as settled, and the tests about fresh files set the clock close to
 * a file's change time. A last test compares listings on several threads with names read through
 * ZipReader alone.
 */
#include "mapnames/MapNameCache.h"

#include "gamefiles/FolderSearch.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapList.h"
#include "mapnames/MapName.h"
#include "support/ArchiveChanges.h"
#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QFile>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A null cache makes every archive be read, which gives the reference that cached listings are
// compared with.
MapListing list(const GameFolder& game, MapNameCache* cache, int threads = 1) {
    MapListing listing;
    for (const char* folder : {"baseq3", "mod"})
        listFolderMaps(game.path(), game.path(), folder, listing, cache, threads);
    return listing;
}

class MapNameCacheChange : public testing::TestWithParam<ArchiveChange> {};

TEST_P(MapNameCacheChange, ListsExactlyWhatAFreshListingListsReadingOnlyChangedArchives) {
    const GameFolder game;
    writeGameToChange(game);

    MapNameCache cache(farFuture);
    const MapListing first = list(game, &cache);
    EXPECT_EQ(first.failures.size(), 1);
    // The broken archive counts as read as well: an attempt that fails is still an attempt.
    EXPECT_EQ(cache.archivesRead(), 5);
    GetParam().apply(game);

    const MapListing fresh = list(game, nullptr);
    const MapListing again = list(game, &cache);
    EXPECT_EQ(again.names, fresh.names);
    EXPECT_EQ(again.failures, fresh.failures);
    // The counter still holds the 5 of the first listing; what remains is what this change made
    // the cache read again.
    EXPECT_EQ(cache.archivesRead() - 5, GetParam().rereads);

    // What the second listing kept serves a third one as well.
    const std::size_t before = cache.archivesRead();
    const MapListing third = list(game, &cache);
    EXPECT_EQ(third.names, fresh.names);
    EXPECT_EQ(third.failures, fresh.failures);
    EXPECT_EQ(cache.archivesRead(), before);
}

INSTANTIATE_TEST_SUITE_P(, MapNameCacheChange, testing::ValuesIn(archiveChanges()),
                         [](const testing::TestParamInfo<ArchiveChange>& info) {
                             return testNameOf(info.param);
                         });

TEST(MapNameCache, AnArchiveChangedLessThanTwoSecondsBeforeTheListingIsReadAgainNextTime) {
    // Within one tick of the file system's clock a same-sized rewrite can keep every time stamp,
    // so an archive this fresh is never served from memory.
    const GameFolder game;
    const QString path = game.writeArchive("mod/a.pk3", {"maps/aaa.bsp"});
    struct stat st {};
    // The test starts from the change time the file system gave the archive rather than from the
    // real clock, so a slow machine cannot alter the result.
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    timespec now = st.st_ctim;
    now.tv_sec += 1;
    // The clock refers to now, so moving now below moves the time the cache sees.
    MapNameCache cache([&now] { return now; });
    EXPECT_EQ(list(game, &cache).names, QStringList({"aaa"}));
    EXPECT_EQ(list(game, &cache).names, QStringList({"aaa"}));
    // At one second after the change, both listings read the archive.
    EXPECT_EQ(cache.archivesRead(), 2);

    // Three seconds after the change the archive is settled. The next listing still has to read
    // it, as nothing was kept before, and the one after is served from memory: 2 + 1 = 3.
    now.tv_sec += 2;
    list(game, &cache);
    EXPECT_EQ(list(game, &cache).names, QStringList({"aaa"}));
    EXPECT_EQ(cache.archivesRead(), 3);
}

TEST(MapNameCache, AFolderUnchangedSinceItsArchivesWereListedIsNotReadAgain) {
    const GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    game.writeArchive("mod/a.pk3", {"maps/a.bsp"});
    MapNameCache cache(farFuture);
    const MapListing first = list(game, &cache);
    EXPECT_EQ(cache.foldersRead(), 2);
    EXPECT_EQ(list(game, &cache).names, first.names);
    EXPECT_EQ(cache.foldersRead(), 2);

    game.writeArchive("mod/b.pk3", {"maps/b.bsp"});
    EXPECT_EQ(list(game, &cache).names, QStringList({"q3dm1", "a", "b"}));
    // Only mod got a new entry, so baseq3 is not read again: 2 + 1 = 3.
    EXPECT_EQ(cache.foldersRead(), 3);
}

TEST(MapNameCache, AFolderChangedLessThanTwoSecondsBeforeTheListingIsReadAgainNextTime) {
    // Within one tick of the file system's clock an entry can be added without changing the
    // folder's time stamps, so a folder this fresh is always read.
    const GameFolder game;
    game.writeArchive("mod/a.pk3", {"maps/aaa.bsp"});
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(game.pathOf("mod")).constData(), &st), 0);
    timespec now = st.st_ctim;
    now.tv_sec += 1;
    MapNameCache cache([&now] { return now; });
    MapListing listing;
    for (int i = 0; i < 2; ++i)
        listFolderMaps(game.path(), game.path(), "mod", listing, &cache, 1);
    // One second after the folder's change, neither of the two listings may rely on the other.
    EXPECT_EQ(cache.foldersRead(), 2);

    now.tv_sec += 2;
    for (int i = 0; i < 2; ++i)
        listFolderMaps(game.path(), game.path(), "mod", listing, &cache, 1);
    // Of these two listings the first reads the folder and keeps it, and the second does not read
    // it.
    EXPECT_EQ(cache.foldersRead(), 3);
    // The same listing is passed four times and each call appends, also when the folder comes from
    // memory.
    EXPECT_EQ(listing.names, QStringList({"aaa", "aaa", "aaa", "aaa"}));
}

// What libzip alone lists for the folder's archives, in the listing's order, as a reference.
MapListing libzipListing(const GameFolder& game, const QString& folder) {
    MapListing listing;
    FolderSearch::search(game.path(), QString(folder + QStringLiteral("/*.pk3")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& entry) {
                             const QString path = game.pathOf(folder + u'/' + entry.name);
                             ZipReader reader;
                             // The names are appended only after mapEntries has returned, and an
                             // error is caught for this archive alone, so the search goes on with
                             // the next one.
                             try {
                                 reader.open(path);
                                 for (const QString& name : reader.mapEntries())
                                     if (isSafeMapName(mapNameOf(name)))
                                         listing.names.append(mapNameOf(name));
                             } catch (const ArchiveError& e) {
                                 listing.failures.append(e.path() + QStringLiteral(": ") +
                                                         e.reason());
                             }
                             return true;
                         });
    return listing;
}

TEST(MapList, SpreadOverThreadsListsTheSameNamesOrderAndFailuresAsLibzipAlone) {
    const GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    const QByteArray stored("maps/\x81.bsp");
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("mod/m%1.pk3").arg(i);
        const QByteArray map = QStringLiteral("maps/m%1").arg(i).toUtf8();
        // Hits i = 5, 42, 79 and so on up to 264, eight archives in all. Being tested first, it
        // wins where several conditions hold, so the count of failures below is 8.
        if (i % 37 == 5)
            game.write(name, "broken");
        else if (i % 11 == 3) // read through libzip: its name is in an extra field
            game.write(name,
                       zipBytes({{stored, 0,
                                  unicodePathField(stored, "maps/ü" + map.sliced(5) + ".bsp")}}));
        else if (i % 7 == 2) // CP437 names, one of them not a safe map name
            game.write(name, zipBytes({{map + "\x84.bsp"}, {map + ";\x94.bsp"}}));
        else
            game.writeArchive(name, {map + ".bsp", map + "_b.bsp"});
    }
    const MapListing libzip = libzipListing(game, "mod");
    ASSERT_EQ(libzip.failures.size(), 8);
    for (int threads : {1, 2, 3, 8}) {
        MapNameCache cache(farFuture);
        // No cache, an empty cache, then the same cache filled: each must give the same names and
        // failures in the same order.
        for (MapNameCache* c : {static_cast<MapNameCache*>(nullptr), &cache, &cache}) {
            MapListing spread;
            listFolderMaps(game.path(), game.path(), "mod", spread, c, threads);
            EXPECT_EQ(spread.names, libzip.names) << threads;
            EXPECT_EQ(spread.failures, libzip.failures) << threads;
        }
        // The second pass over the cache added nothing, or this would be 600. The eight broken
        // archives are among the 300.
        EXPECT_EQ(cache.archivesRead(), 300);
    }
}

} // namespace

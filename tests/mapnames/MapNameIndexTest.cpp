/*
 * Checks the index that carries a MapNameCache from one run of the program to the next: its bytes,
 * made by MapNameIndex, and its file, kept by MapNameIndexFile. The function run plays one run:
 * read the index into a cache, list, write the index, wait until it is written. A new cache in
 * each run makes sure that whatever is not read again came from the file. The tests cover changed
 * archives, cut, damaged and foreign bytes, entries that cannot be written, the size, and what
 * stands in the file's place.
 */
#include "mapnames/MapNameIndex.h"

#include "gamefiles/ZipReader.h"
#include "mapnames/MapList.h"
#include "mapnames/MapNameIndexFile.h"
#include "support/ArchiveChanges.h"
#include "support/GameFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// What listed the archives, as the program's index files say.
const QString lister = ZipReader::version();

MapListing list(const GameFolder& game, MapNameCache* cache) {
    MapListing listing;
    for (const char* folder : {"baseq3", "mod"})
        listFolderMaps(game.path(), game.path(), folder, listing, cache, 1);
    return listing;
}

// The index of a game folder in a cache folder of the test's own, never the user's.
struct KeptIndex {
    explicit KeptIndex(const GameFolder& game) : file(cache.path(), game.path()) {}
    // Must be declared before file: members are set up in this order, and file is built from the
    // path of this folder. It also outlives file when both are destroyed.
    QTemporaryDir cache;
    MapNameIndexFile file;
};

// One run of the program as far as the map names go: a cache that has only what the index file
// holds, one listing, and the index written after it.
MapListing run(const GameFolder& game, MapNameIndexFile& index, MapNameCache& cache) {
    index.readInto(cache);
    MapListing listing = list(game, &cache);
    index.writeFrom(cache);
    // The caller may open, damage or read the index right after this, so it has to be complete on
    // disk by then.
    index.finishWriting();
    return listing;
}

void expectSameMaps(const MapListing& listed, const MapListing& fresh) {
    EXPECT_EQ(listed.names, fresh.names);
    // Origins are compared too: equal names could still be put down to the wrong archives.
    EXPECT_EQ(listed.origins, fresh.origins);
    EXPECT_EQ(listed.failures, fresh.failures);
}

class MapNameIndexChange : public testing::TestWithParam<ArchiveChange> {};

TEST_P(MapNameIndexChange, ANewRunWithTheKeptIndexListsExactlyWhatAFreshListingLists) {
    const GameFolder game;
    writeGameToChange(game);
    KeptIndex index(game);
    {
        // The block ends this cache, so what the next run knows can only come from the index file.
        MapNameCache first(farFuture);
        run(game, index.file, first);
        EXPECT_EQ(first.archivesRead(), 5);
    }
    ASSERT_TRUE(QFile::exists(index.file.path()));
    GetParam().apply(game);

    const MapListing fresh = list(game, nullptr);
    MapNameCache second(farFuture);
    expectSameMaps(run(game, index.file, second), fresh);
    // The archives the index still vouches for are looked up, not read.
    EXPECT_EQ(second.archivesRead(), GetParam().rereads);

    MapNameCache third(farFuture);
    expectSameMaps(run(game, index.file, third), fresh);
    // The second run wrote what the change had made it read, so nothing is left to read for a
    // third one.
    EXPECT_EQ(third.archivesRead(), 0);
}

INSTANTIATE_TEST_SUITE_P(, MapNameIndexChange, testing::ValuesIn(archiveChanges()),
                         [](const testing::TestParamInfo<ArchiveChange>& info) {
                             return testNameOf(info.param);
                         });

// The bytes with their checksum made right again, as a writer of such bytes would leave them.
QByteArray resealed(QByteArray bytes) {
    // The sum covers all but the first 16 bytes. With fewer than 16 bytes the length would wrap
    // around, so callers pass at least that many.
    const auto* body = reinterpret_cast<const Bytef*>(bytes.constData() + 16);
    const auto sum = std::uint32_t(crc32(crc32(0, nullptr, 0), body, uInt(bytes.size() - 16)));
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = char(sum >> (8 * i));
    return bytes;
}

QByteArray indexOfChangingGame(const GameFolder& game) {
    writeGameToChange(game);
    MapNameCache cache(farFuture);
    list(game, &cache);
    // Real contents for the tests on bytes: several archives in two folders, one of them broken.
    return MapNameIndex::encode(cache.allFolders(), game.path(), lister);
}

TEST(MapNameIndex, NoCutOrDamagedBitOfAnIndexIsTaken) {
    const GameFolder game;
    const QByteArray bytes = indexOfChangingGame(game);
    const QString folder = game.path();
    // The whole index must be taken, or the refusals below would prove nothing.
    ASSERT_TRUE(MapNameIndex::decode(bytes, folder, lister));
    // Every length short of the whole, from no bytes at all to one byte missing.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(MapNameIndex::decode(bytes.first(size), folder, lister)) << "cut at " << size;
    for (qsizetype at = 0; at < bytes.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray damaged = bytes;
            // Flips a single bit, in the header and in the checksum as well as in the contents.
            damaged[at] = char(damaged[at] ^ (1 << bit));
            EXPECT_FALSE(MapNameIndex::decode(damaged, folder, lister))
                << "byte " << at << " bit " << bit;
        }
}

TEST(MapNameIndex, AnIndexOfAnotherFormatOrGameFolderIsNotTaken) {
    const GameFolder game;
    const QByteArray bytes = indexOfChangingGame(game);
    const QString folder = game.path();
    // Resealing alone leaves a good index good, so each refusal below is the change's own.
    ASSERT_TRUE(MapNameIndex::decode(resealed(bytes), folder, lister));

    const auto withVersion = [&](std::uint32_t version) {
        QByteArray other = bytes;
        for (int i = 0; i < 4; ++i)
            other[8 + i] = char(version >> (8 * i));
        return resealed(other);
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QString folder;
        // A case that names no lister gets the current one, so that only its own difference can
        // cause the refusal.
        QString lister = ZipReader::version();
    } refused[] = {
        {"another game folder", bytes, game.path() + QStringLiteral("/other/")},
        {"the same folder written otherwise", bytes, game.path() + u'/'},
        {"listed by another version of the reader", bytes, folder, "libzip 0.1"},
        {"an older format", withVersion(MapNameIndex::formatVersion - 1), folder},
        {"a newer format", withVersion(MapNameIndex::formatVersion + 1), folder},
        {"bytes after its end", resealed(bytes + QByteArray(1, '\0')), folder},
        {"another file", "[Tarvolin]\nnot an index\n", folder},
        {"an empty file", {}, folder},
    };
    // The folder is compared as it is written: one more slash is enough for a refusal, even though
    // it leads to the same place.
    for (const auto& r : refused)
        EXPECT_FALSE(MapNameIndex::decode(r.bytes, r.folder, r.lister)) << r.what;
}

MapNameCache::Kept kept(const QString& name, const FileIdentity& identity,
                        const QStringList& maps) {
    // The last value marks the entry as valid, one that a later listing may use without reading
    // the archive.
    MapNameCache::Kept k{name, identity, {}, true};
    k.maps.setNames(maps);
    return k;
}

TEST(MapNameIndex, GivesBackEveryEntryItCanWriteExactlyAndLeavesOutTheRest) {
    const QString lone(QChar(0xd800)); // half of a character: no UTF-8 carries it
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");
    // In UTF-16 pair is d83d de00 and other is d83d de03. They differ only in the second half,
    // which sets up the shared beginning used below.
    const QString other = QString::fromUtf8("\xf0\x9f\x98\x83");
    FileIdentity usual{2049, 500, 1234, 1'700'000'000, 1'700'000'000, 5, 5};
    // The extremes of the 64-bit fields and negative times, values that a compact form could
    // easily lose or cut off.
    FileIdentity odd{std::numeric_limits<std::uint64_t>::max(),
                     0,
                     std::numeric_limits<std::int64_t>::max(),
                     std::numeric_limits<std::int64_t>::min(),
                     -1,
                     999'999'999,
                     -7};
    MapNameCache::Kept failed{"broken.pk3", usual, {}, true};
    // A failure is kept in place of map names and has to come back with its text.
    failed.maps.setFailure("/game/mod/broken.pk3: Not a zip archive");
    // An entry that is not valid still has its place in the folder's order and must return there,
    // without an identity.
    const MapNameCache::Kept notKept{"fresh.pk3", {}, {}, false};
    MapNameCache::Kept oddMaps = kept("odd.pk3", usual, {"ok", "bad" + lone});

    const std::vector<MapNameCache::Kept> entries = {
        kept("map01.pk3", usual, {"map01", "map01_ctf", "MAP01.BSP", "other", "map0"}),
        // The last name parts from the archive's inside a character: both begin with 0xd83d.
        kept("x" + pair + "y.PK3", odd, {"x" + pair, "x" + pair + "y", "x" + other}),
        failed,
        notKept,
        kept("far.pk3", FileIdentity{7, 1, 0, -5, 3, 0, 999'999'999}, {}),
        oddMaps,
        kept("bad" + lone + ".pk3", usual, {"lost"}),
    };
    MapNameCache cache;
    MapNameCache::Folder& mod = cache.folder("/game/mod/");
    mod.update(std::vector(entries));
    mod.setReadFrom(MapNameCache::Folder::ReadFrom{"/game/mod", usual});
    cache.folder("/game/baseq3/").setReadFrom(MapNameCache::Folder::ReadFrom{"/g/baseq3", odd});
    // This folder is lost as a whole because its path cannot be written, so only two folders are
    // expected back.
    cache.folder("/game/" + lone + "/").update({kept("a.pk3", usual, {"a"})});

    const QByteArray bytes = MapNameIndex::encode(cache.allFolders(), "/game/", lister);
    EXPECT_EQ(MapNameIndex::encode(cache.allFolders(), "/game/", lister), bytes)
        << "the same cache, other bytes";
    const std::optional<MapNameCache::Folders> folders =
        MapNameIndex::decode(bytes, "/game/", lister);
    ASSERT_TRUE(folders);

    // An archive whose name cannot be written is left out and its folder is read next time; one
    // whose maps cannot be written is listed again; a folder whose path cannot be is left out.
    std::vector<MapNameCache::Kept> written(entries.begin(), entries.end() - 1);
    // Position 5 is odd.pk3. One unwritable map name costs the entry its maps and identity but not
    // its place.
    written[5] = MapNameCache::Kept{"odd.pk3", {}, {}, false};
    MapNameCache::Folder expectedMod;
    // No setReadFrom here, although mod had one: without the archive left out, the folder's list
    // is not complete and must not pass as already read.
    expectedMod.update(std::move(written));
    MapNameCache::Folder expectedBase;
    expectedBase.setReadFrom(MapNameCache::Folder::ReadFrom{"/g/baseq3", odd});
    EXPECT_EQ(folders->size(), 2);
    // Compares whole folders, thus the order of the entries as well as their contents.
    EXPECT_EQ(folders->value("/game/mod/"), expectedMod);
    EXPECT_EQ(folders->value("/game/baseq3/"), expectedBase);
}

TEST(MapNameIndex, HoldsLittleMoreThanTheNamesOfTheArchivesAndMaps) {
    const GameFolder game;
    for (int i = 0; i < 200; ++i) {
        // Fixed width keeps the names alike in length. One archive has map00012.pk3, map00012 and
        // map00012_ctf, which are 12 + 8 + 12 = 32 bytes.
        const QString name = QStringLiteral("map%1").arg(i, 5, 10, QChar(u'0'));
        game.writeArchive("mod/" + name + ".pk3",
                          {"maps/" + name + ".bsp", "maps/" + name + "_ctf.bsp", "levelshots/x"});
    }
    MapNameCache cache(farFuture);
    list(game, &cache);
    qsizetype names = 0;
    for (const MapNameCache::Kept& k : cache.find(game.path() + "/mod/")->inOrder())
        names += k.name.toUtf8().size() + k.maps.names().join(QString()).toUtf8().size();
    const QByteArray bytes = MapNameIndex::encode(cache.allFolders(), game.path(), lister);
    // Identities written out whole would take 48 bytes an archive, more than its names here.
    EXPECT_LT(bytes.size(), names + names / 4) << names << " bytes of names";
}

void setClockAfter(timespec& now, const QString& path, int seconds) {
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // Counts from the change time on disk and not from the real clock, so the age of the file is
    // exact however slowly the test runs.
    now = st.st_ctim;
    now.tv_sec += seconds;
}

TEST(MapNameIndexFile, AnArchiveChangedJustBeforeAListingIsReadAgainByTheNextRun) {
    const GameFolder game;
    const QString archive = game.writeArchive("mod/a.pk3", {"maps/a.bsp"});
    KeptIndex index(game);
    timespec now{};
    // One second is too fresh: the listing may use the archive but must not vouch for it to a
    // later run.
    setClockAfter(now, archive, 1);
    const auto clock = [&now] { return now; };
    for (int i = 0; i < 2; ++i) {
        MapNameCache cache(clock);
        EXPECT_EQ(run(game, index.file, cache).names, QStringList({"a"}));
        EXPECT_EQ(cache.archivesRead(), 1) << "run " << i;
    }
    // Now three seconds old, the archive is read once more by the settled run, whose index then
    // spares the next run the reading.
    now.tv_sec += 2;
    MapNameCache settled(clock);
    run(game, index.file, settled);
    MapNameCache next(clock);
    EXPECT_EQ(run(game, index.file, next).names, QStringList({"a"}));
    EXPECT_EQ(next.archivesRead(), 0);
}

struct Damage {
    const char* what;
    // Receives the path of the index to spoil and a second game folder, which only the case of a
    // foreign index uses.
    std::function<void(const QString& index, const GameFolder& other)> apply;
};

TEST(MapNameIndexFile, ADamagedOrForeignIndexIsIgnoredAndReplaced) {
    const Damage damages[] = {
        {"cut in half",
         [](const QString& path, const GameFolder&) {
             QFile f(path);
             ASSERT_TRUE(f.resize(f.size() / 2));
         }},
        {"a byte overwritten",
         [](const QString& path, const GameFolder&) {
             QByteArray bytes = fileBytes(path);
             // One flipped bit in the middle, with the length left as it was, so only the contents
             // can give it away.
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
         }},
        {"emptied", [](const QString& path, const GameFolder&) { QFile(path).resize(0); }},
        {"a named pipe in its place",
         [](const QString& path, const GameFolder&) {
             ASSERT_TRUE(QFile::remove(path));
             // Opening a pipe for reading normally waits for a writer, and none comes here; a
             // reader that took it for a plain file would hang.
             ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"of an older format",
         [](const QString& path, const GameFolder&) {
             QByteArray bytes = fileBytes(path);
             bytes[8] = char(MapNameIndex::formatVersion - 1);
             // With the checksum in order, the version alone has to cause the refusal.
             bytes = resealed(bytes);
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
         }},
        {"another game folder's",
         [](const QString& path, const GameFolder& other) {
             KeptIndex otherIndex(other);
             MapNameCache cache(farFuture);
             // A sound index, written by a real run, but for another folder.
             run(other, otherIndex.file, cache);
             // QFile::copy does not overwrite, so the old index has to go first.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::copy(otherIndex.file.path(), path));
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const GameFolder game;
        writeGameToChange(game);
        const GameFolder other;
        writeGameToChange(other);
        KeptIndex index(game);
        MapNameCache first(farFuture);
        run(game, index.file, first);
        damage.apply(index.file.path(), other);

        MapNameCache second(farFuture);
        // Looks at the reading by itself first: nothing of a refused index may reach the cache,
        // not even a part read before the damage.
        index.file.readInto(second);
        EXPECT_TRUE(second.allFolders().isEmpty());
        expectSameMaps(run(game, index.file, second), list(game, nullptr));
        // All five archives are read, as if there had never been an index.
        EXPECT_EQ(second.archivesRead(), 5);

        MapNameCache third(farFuture);
        run(game, index.file, third);
        EXPECT_EQ(third.archivesRead(), 0) << "the index was not replaced";
    }
}

struct stat statOf(const QString& path) {
    // Cleared first, so a failed call yields zeros instead of leftover memory. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    struct stat st {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

TEST(MapNameIndexFile, AListingThatChangesNothingLeavesTheIndexAsItIs) {
    const GameFolder game;
    writeGameToChange(game);
    KeptIndex index(game);
    MapNameCache first(farFuture);
    run(game, index.file, first);
    // The inode number tells whether the file was replaced, even by one with the same contents.
    const ino_t written = statOf(index.file.path()).st_ino;

    MapNameCache second(farFuture);
    run(game, index.file, second);
    // Covers both ways of changing nothing: a new run that took everything from the index, and
    // another listing within the same run.
    list(game, &second);
    index.file.writeFrom(second);
    index.file.finishWriting();
    EXPECT_EQ(statOf(index.file.path()).st_ino, written);

    game.writeArchive("mod/d.pk3", {"maps/d.bsp"});
    list(game, &second);
    index.file.writeFrom(second);
    index.file.finishWriting();
    // Shows that a real write does give a new inode; without this the equality above could hold
    // even if the index were written each time.
    EXPECT_NE(statOf(index.file.path()).st_ino, written);
}

TEST(MapNameIndexFile, EachGameFolderHasItsOwnIndexAndALinkToOneSharesIt) {
    const GameFolder one;
    const GameFolder two;
    const QTemporaryDir cache;
    const QString link = two.pathOf("link");
    ASSERT_TRUE(QFile::link(one.path(), link));
    const MapNameIndexFile ofOne(cache.path(), one.path());
    EXPECT_NE(ofOne.path(), MapNameIndexFile(cache.path(), two.path()).path());
    // The path of the index depends on the folder a link leads to and not on how the folder was
    // reached.
    EXPECT_EQ(ofOne.path(), MapNameIndexFile(cache.path(), link).path());
    EXPECT_TRUE(ofOne.path().startsWith(cache.path() + u'/'));
}

TEST(MapNameIndexFile, AnIndexThatCouldNotBeWrittenIsWrittenAtTheNextGet) {
    const GameFolder game;
    writeGameToChange(game);
    // A plain file stands where a parent folder of the index would have to be, so the folder
    // cannot be made and the writing fails.
    const QString blocked = game.write("cache-is-a-file");
    MapNameIndexFile index(blocked + QStringLiteral("/Tarvolin"), game.path());
    MapNameCache cache(farFuture);
    // The failed writing must not show in the listing.
    expectSameMaps(run(game, index, cache), list(game, nullptr));
    EXPECT_FALSE(QFile::exists(index.path()));

    // The next Get changes nothing, but the index is still to be written.
    ASSERT_TRUE(QFile::remove(blocked));
    // Uses the same index and cache as before. If the index took the failed attempt for done, it
    // would see no change and write nothing.
    expectSameMaps(run(game, index, cache), list(game, nullptr));
    MapNameCache next(farFuture);
    run(game, index, next);
    // Proves that the late index is complete and not merely there.
    EXPECT_EQ(next.archivesRead(), 0);
}

TEST(MapNameIndexFile, ALinkInTheIndexsPlaceIsReplacedAndWhereItLeadsIsKept) {
    const GameFolder game;
    writeGameToChange(game);
    const QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("kept"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the player's file");
    }
    KeptIndex index(game);
    ASSERT_TRUE(QFile::link(target, index.file.path()));
    MapNameCache cache(farFuture);
    run(game, index.file, cache);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Writing through the link would have put the index into this file. Its old contents show that
    // the link itself was replaced.
    EXPECT_EQ(kept.readAll(), "the player's file");
    EXPECT_FALSE(QFileInfo(index.file.path()).isSymLink());
    MapNameCache next(farFuture);
    run(game, index.file, next);
    EXPECT_EQ(next.archivesRead(), 0) << "the index written in the link's place is read back";
}

} // namespace

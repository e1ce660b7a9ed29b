/*
 * Checks that game files found through a map listing are the same as those found by scanning the
 * folders afresh. A listing is made by list or listMaps, turned into archive contents by
 * listedArt, and given to GameFiles either as sorted folders or together with a SearchPath. told
 * flattens a GameFiles into lines of text, so two of them can be compared whole: files found,
 * places, bytes, failures and count. The scan serves as the reference, and further tests cover
 * changed archives, titles and the search order of each engine.
 */
#include "mapart/GameFiles.h"
#include "mapart/MapTitles.h"
#include "mapnames/ListedArt.h"
#include "mapnames/MapNameIndexFile.h"
#include "mapnames/MapOrigins.h"
#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// These prefixes limit what is collected, so both ways of building a GameFiles must be given the
// same ones.
const std::vector<QByteArray> below = {"levelshots/", "scripts/"};
// In listing order, the base folder first. The search runs the other way, so mod wins over baseq3.
const QStringList folders = {"baseq3", "mod"};

// Handed to each MapNameCache here as a function giving a time. The value is 4,000,000,000 seconds
// after the epoch, in the year 2096, and so far later than the times of files the tests have just
// written.
timespec farFuture() {
    return {timespec{}.tv_sec + 4'000'000'000, 0};
}

// Adds the folders one after another to a single listing, whose order searchOrder later reverses.
// The cache may be null, which covers a listing made without one.
MapListing list(const GameFolder& game, MapNameCache* cache) {
    MapListing listing;
    for (const QString& folder : folders)
        listFolderMaps(game.path(), game.path(), folder, listing, cache);
    return listing;
}

// The listing's archives in the game's search order: the mod before baseq3, in each the last
// name first.
std::vector<GameFiles::SearchedFolder> searchOrder(const MapListing& listing) {
    std::vector<GameFiles::SearchedFolder> out;
    const std::vector<ListedFolderArt> listed = listedArt(listing);
    // Walks backwards because the listing holds baseq3 before mod.
    for (auto folder = listed.crbegin(); folder != listed.crend(); ++folder) {
        // A failure here is recorded against the running test, but the loop goes on, so the
        // comparison that follows still prints its difference.
        EXPECT_TRUE(folder->known);
        // The loose folder travels with its archives, since a folder's loose files are searched
        // along with them.
        GameFiles::SearchedFolder searched{folder->looseFolder, folder->archives};
        // Only the part after the last slash is compared, and "> 0" puts the greater name first.
        // The stable sort keeps the listed order for names that compare equal.
        std::stable_sort(searched.archives.begin(), searched.archives.end(),
                         [](const ArchiveArt& a, const ArchiveArt& b) {
                             return compareArchiveNames(a.path.section(u'/', -1),
                                                        b.path.section(u'/', -1)) > 0;
                         });
        out.push_back(std::move(searched));
    }
    return out;
}

// Everything a GameFiles tells: the file found for each path asked, where its bytes lie, the
// files listed, the failures, the count.
QStringList told(const GameFiles& files, const QByteArrayList& paths) {
    QStringList lines;
    for (const QByteArray& path : paths) {
        // A path that is not found leaves a line ending in "-> ", so a missing file is compared as
        // well as a found one.
        const std::optional<GameFile> file = files.find(path);
        QString line = QString::fromUtf8(path) + " -> ";
        if (file) {
            line += file->describe() + u' ' + QString::number(file->index);
            // The place in the archive is added only where the file has one. It catches a result
            // that names the right archive but points at other bytes.
            if (file->location)
                line += QStringLiteral(" at %1+%2 crc %3")
                            .arg(file->location->localHeader)
                            .arg(file->location->compressedSize)
                            .arg(file->location->crc);
            // The bytes are read at once, up to 1 MiB, and written as hex, so what lies on disk
            // when told is called is what gets compared.
            line += u' ' + QString::fromLatin1(readGameFile(*file, 1 << 20)->toHex());
        }
        lines << line;
    }
    for (const char* folder : {"scripts", "levelshots"})
        for (const char* extension : {".arena", ".defi", ".tga", ".jpg"})
            for (const QByteArray& name : files.list(folder, extension))
                lines << QString::fromUtf8(folder + (" " + name));
    // Failures and the total come last, so two results that agree on the paths asked still differ
    // if one reports a broken archive the other does not.
    lines << files.failures() << QString::number(files.size());
    return lines;
}

// One folder layout and the paths to look up in it. No expected answer is stored, because the scan
// of the same layout supplies it.
struct Case {
    const char* behaviour;
    QMap<QString, QStringList> archives; // relative path -> entry names, each holding its name
    // The value "/" is a mark, not content: SetUp makes a folder at that path instead of a file.
    QMap<QString, QByteArray> files;     // other files: relative path -> bytes
    QByteArrayList asked;
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its description
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.behaviour;
}

// Writes the layout of one Case to disk before the test, then offers the two sides to compare:
// scanned for the reference and fromListing for the result under test.
class GameFilesFromListing : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        for (auto it = GetParam().archives.cbegin(); it != GetParam().archives.cend(); ++it) {
            QList<QPair<QString, QByteArray>> entries;
            // The content names archive and entry, as in "baseq3/pak9.pk3:levelshots/m.tga". The
            // same path in two archives therefore has different bytes, and told shows which one
            // won.
            for (const QString& name : it.value())
                entries.append({name, it.key().toUtf8() + ':' + name.toUtf8()});
            game.writeFilledArchive(it.key(), entries);
        }
        // QMap goes through its keys in order, so the folder mod/dir.pk3 is made before the file
        // inside it. The casts to void give both branches the same type.
        for (auto it = GetParam().files.cbegin(); it != GetParam().files.cend(); ++it)
            it.value() == "/" ? (void)game.makeFolder(it.key())
                              : (void)game.write(it.key(), it.value());
    }
    QStringList scanned() const {
        return told(GameFiles::scan(game.path(), game.path(), folders, below), GetParam().asked);
    }
    // Builds a GameFiles from the listing in two ways, by folders sorted here and by a SearchPath,
    // and expects both to tell the same. Comparing the returned lines with the scan therefore
    // covers both.
    QStringList fromListing(const MapListing& listing) const {
        const QStringList byFolders =
            told(GameFiles::fromArchives(searchOrder(listing), below), GetParam().asked);
        // The same through the search path the listing followed, as the map art is given it.
        EXPECT_EQ(
            told(GameFiles::fromListing(SearchPath::ofFolders(game.path(), game.path(), folders),
                                        listedArt(listing), below),
                 GetParam().asked),
            byFolders);
        return byFolders;
    }
    // GoogleTest makes a new fixture for each case, so no case sees the files of another.
    GameFolder game;
};

// Compares the scan with four listings of the same folders: with an empty cache, with none, with a
// cache filled from a written index, and with the first cache again for scripts alone.
TEST_P(GameFilesFromListing, FindsExactlyWhatTheScanFinds) {
    // Taken once at the start. The files stay as they are throughout, so one reference serves the
    // three full comparisons.
    const QStringList expected = scanned();
    // Listed with a cache, as Get lists; without one, whose archives are read here instead.
    MapNameCache cache(farFuture);
    EXPECT_EQ(fromListing(list(game, &cache)), expected);
    EXPECT_EQ(fromListing(list(game, nullptr)), expected) << "listed without a cache";
    // The next run's first Get, from the index the last one wrote.
    const QTemporaryDir cacheFolder;
    MapNameIndexFile index(cacheFolder.path(), game.path());
    index.writeFrom(cache);
    // The index has to be completely written before readInto loads it into the next cache.
    index.finishWriting();
    // Starts empty, so it knows only what the index brings. Its count of archives read then shows
    // what the index did not cover.
    MapNameCache nextRun(farFuture);
    index.readInto(nextRun);
    EXPECT_EQ(fromListing(list(game, &nextRun)), expected) << "from the index";
    // Only a folder named like an archive is looked at again, as every Get does.
    const auto namedLikeArchives = std::count_if(
        GetParam().files.keyValueBegin(), GetParam().files.keyValueEnd(),
        [](const auto& file) { return file.first.endsWith(".pk3") && file.second == "/"; });
    // This is 1 for the case with mod/dir.pk3 and 0 for the others. The case with broken archives
    // expects 0 too, so what was learned about an unreadable archive must also survive in the
    // index.
    EXPECT_EQ(nextRun.archivesRead(), std::size_t(namedLikeArchives));
    // One scan asked for scripts only finds them alone.
    EXPECT_EQ(
        told(GameFiles::fromArchives(searchOrder(list(game, &cache)), {"scripts/"}),
             GetParam().asked),
        told(GameFiles::scan(game.path(), game.path(), folders, {"scripts/"}), GetParam().asked));
}

// Each case sets up something the two ways could decide differently. One path lies in pak9, pak10
// and Pak9, names whose order depends on how numbers and letter case are compared. cut.pk3 is
// given its length of 8, since its bytes include NULs at which the constructor would otherwise
// stop.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilesFromListing,
    testing::Values(
        Case{"several archives in both folders",
             {{"baseq3/pak0.pk3", {"levelshots/a.tga", "scripts/a.arena", "maps/a.bsp"}},
              {"baseq3/pak1.pk3", {"levelshots/b.jpg"}},
              {"mod/m.pk3", {"scripts/m.arena", "levelshots/a.tga", "textures/t.tga"}}},
             {},
             {"levelshots/a.tga", "levelshots/b.jpg", "scripts/a.arena", "scripts/m.arena",
              "textures/t.tga"}},
        Case{"the same path in several archives",
             {{"baseq3/pak0.pk3", {"levelshots/m.tga"}},
              {"baseq3/pak9.pk3", {"levelshots/m.tga", "scripts/s.arena"}},
              {"baseq3/pak10.pk3", {"levelshots/m.tga", "scripts/s.arena"}},
              {"baseq3/Pak9.pk3", {"levelshots/m.tga"}}},
             {},
             {"levelshots/m.tga", "scripts/s.arena"}},
        Case{"letter case and backslashes",
             {{"baseq3/pak0.pk3", {"LevelShots\\M.TGA", "scripts\\X.Arena"}},
              {"mod/z.pk3", {"levelshots/m.tga", "SCRIPTS/x.arena", "levelshots/M.TGA"}}},
             {},
             {"levelshots/m.tga", "LEVELSHOTS\\M.TGA", "scripts/x.arena"}},
        Case{"broken archives",
             {{"baseq3/pak0.pk3", {"levelshots/m.tga"}}},
             {{"baseq3/broken.pk3", "not an archive"},
              {"baseq3/cut.pk3", QByteArray("PK\x03\x04\x14\0\0\0", 8)},
              {"mod/empty.pk3", ""}},
             {"levelshots/m.tga"}},
        Case{"loose files before a folder's archives",
             {{"baseq3/pak0.pk3", {"scripts/x.arena", "levelshots/m.tga"}},
              {"mod/a.pk3", {"levelshots/m.tga", "levelshots/n.tga"}}},
             {{"mod/levelshots/m.tga", "loose"},
              {"baseq3/scripts/x.arena", "loose arena"},
              {"mod/Levelshots/n.tga", "not the path asked"}},
             {"levelshots/m.tga", "scripts/x.arena", "levelshots/n.tga"}},
        Case{"a folder named like an archive",
             {{"mod/a.pk3", {"levelshots/a.tga"}}},
             {{"mod/dir.pk3", "/"}, {"mod/dir.pk3/levelshots/a.tga", "inside"}},
             {"levelshots/a.tga"}},
        Case{"map names only libzip decodes",
             {{"mod/a.pk3", {"levelshots/a.tga"}}},
             {{"mod/b.pk3", zipBytes({{"maps/\x01\x81.bsp"}, {"levelshots/b.tga"}})}},
             {"levelshots/a.tga", "levelshots/b.tga"}}));

// A listing's archives are not read again: what the map art is given is what Get read, even
// when an archive changed since.
TEST(GameFilesFromListingAlone, ReadNoArchiveTheListingRead) {
    const GameFolder game;
    game.writeFilledArchive("baseq3/pak0.pk3", {{"levelshots/a.tga", "a"}});
    game.writeFilledArchive("mod/m.pk3", {{"scripts/m.arena", "{ map m }"}});
    MapNameCache cache(farFuture);
    const MapListing listing = list(game, &cache);
    // The state before the overwrite. The last check compares it with a new scan, to prove that
    // the change was there to be seen.
    const QStringList before =
        told(GameFiles::scan(game.path(), game.path(), folders, below), {"levelshots/a.tga"});
    // Has to come after the listing and before fromArchives. If the archive were read again, it
    // would now be reported as a failure and its picture would be missing.
    game.write("baseq3/pak0.pk3", "overwritten");
    const GameFiles files = GameFiles::fromArchives(searchOrder(listing), below);
    EXPECT_TRUE(files.failures().isEmpty());
    ASSERT_TRUE(files.find("levelshots/a.tga"));
    EXPECT_EQ(files.find("scripts/m.arena")->describe(),
              game.pathOf("mod/m.pk3") + ": scripts/m.arena");
    EXPECT_NE(before, told(GameFiles::scan(game.path(), game.path(), folders, below),
                           {"levelshots/a.tga"}));
}

// The titles from the listing's archives are those of the scan, each archive opened once.
TEST(GameFilesFromListingAlone, GiveTheTitlesTheScanGives) {
    const GameFolder game;
    // The map m0 is named twice, here with the title Zero and in m0.arena as "Map 0", so both ways
    // also have to settle on the same one of two titles.
    QList<QPair<QString, QByteArray>> scripts{{"scripts/arenas.txt", "{ map m0 longname Zero }"}};
    for (int i = 0; i < 50; ++i)
        scripts.append({QStringLiteral("scripts/m%1.arena").arg(i),
                        QStringLiteral("{ map m%1 longname \"Map %1\" }").arg(i).toUtf8()});
    game.writeFilledArchive("baseq3/pak0.pk3", scripts);
    for (int i = 0; i < 20; ++i)
        game.writeFilledArchive(QStringLiteral("mod/p%1.pk3").arg(i),
                                {{QStringLiteral("scripts/p%1.defi").arg(i),
                                  QStringLiteral("{ map p%1 author a%1 }").arg(i).toUtf8()}});
    MapNameCache cache(farFuture);
    const MapTitles fromListing =
        MapTitles::read(GameFiles::fromArchives(searchOrder(list(game, &cache)), below));
    const MapTitles scanned =
        MapTitles::read(GameFiles::scan(game.path(), game.path(), folders, below));
    // 50 maps from pak0, m0 counted once, and 20 from the mod archives.
    EXPECT_EQ(fromListing.size(), 70);
    EXPECT_EQ(fromListing.size(), scanned.size());
    // pak0 and the 20 mod archives. Its 51 scripts must be read without opening pak0 again for
    // each of them.
    EXPECT_EQ(fromListing.archivesOpened(), 21);
    for (const QByteArray map : {"m0", "m49", "p0", "p19"}) {
        ASSERT_TRUE(fromListing.find(map)) << map.constData();
        EXPECT_EQ(fromListing.find(map)->longname(), scanned.find(map)->longname());
        EXPECT_EQ(fromListing.find(map)->author(), scanned.find(map)->author());
    }
}

} // namespace

// Over a home folder and in Quake3e's order, every archive before any loose file, the listing's
// archives give what the scan of the same path finds.
TEST(GameFilesFromListingAlone, FollowTheSearchPathOfEachEngine) {
    const GameFolder game;
    const GameFolder home;
    // The picture a.tga lies in this archive, loose in the home folder and in the home folder's
    // dl.pk3; b.tga is spread in a similar way. The contents differ, so the bytes tell which place
    // won.
    game.writeFilledArchive("baseq3/pak0.pk3",
                            {{"levelshots/a.tga", "game a"}, {"scripts/s.arena", "s"}});
    home.write("mod/levelshots/a.tga", "loose a");
    game.write("mod/levelshots/b.tga", "loose b");
    game.writeFilledArchive("mod/m.pk3", {{"levelshots/b.tga", "game b"}});
    home.writeFilledArchive("mod/dl.pk3",
                            {{"levelshots/a.tga", "home a"}, {"levelshots/b.tga", "home b"}});
    home.write("baseq3/levelshots/c.tga", "loose c");
    for (const EngineFamily engine : {EngineFamily::Ioquake3, EngineFamily::Quake3e}) {
        // The engine is the only thing that differs between the two rounds, so a different result
        // comes from its search order.
        const SearchPath path = SearchPath::forGame(game.path(), game.path(), "baseq3",
                                                    QStringLiteral("mod"), home.path(), engine);
        // A new cache for each round keeps the second engine from drawing on what the first one
        // read.
        MapNameCache cache(farFuture);
        MapListing listing;
        listMaps(path, listing, &cache);
        // c.tga exists only as a loose file and s.arena only in an archive, so files with a single
        // source are checked beside the contested ones.
        const QByteArrayList asked{"levelshots/a.tga", "levelshots/b.tga", "levelshots/c.tga",
                                   "scripts/s.arena"};
        const QStringList scanned = told(GameFiles::scan(path, below), asked);
        EXPECT_EQ(told(GameFiles::fromListing(path, listedArt(listing), below), asked), scanned);
        // ioquake3 takes the home folder's loose picture; Quake3e the downloaded archive's.
        EXPECT_EQ(readGameFile(*GameFiles::scan(path, below).find("levelshots/a.tga"), 100),
                  engine == EngineFamily::Quake3e ? "home a" : "loose a");
    }
}

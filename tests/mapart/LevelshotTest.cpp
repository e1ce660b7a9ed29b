/*
 * Writes small game folders with archives and loose files and checks which file is taken as a
 * map's levelshot. The folders are scanned first; findLevelshot then looks in that scan for the
 * paths made from the map's name, one extension after another. One test compares the choice with
 * the archive from which the map list says the map is loaded, so the two searches must agree. The
 * remaining tests look at the scan itself: the order and merging of listings, size limits, damaged
 * data, and equal results for different thread counts.
 */
#include "mapart/Levelshot.h"

#include "mapnames/MapList.h"
#include "mapnames/MapOrigins.h"
#include "support/GameFolder.h"

#include <QMap>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const std::vector<QByteArray> scanned = {"levelshots/", "scripts/"};

// The folder named last ranks highest: a file in mod is preferred to the same path in baseq3.
GameFiles scanGame(const GameFolder& game) {
    return GameFiles::scan(game.path(), game.path(), {"baseq3", "mod"}, scanned);
}

// "<file relative to the game folder>[|<entry>]", or "none".
QString describe(const std::optional<Levelshot>& shot, const GameFolder& game) {
    if (!shot)
        return QStringLiteral("none");
    QString text = shot->file.path.mid(game.path().size() + 1);
    if (shot->file.inArchive())
        text += u'|' + QString::fromUtf8(shot->file.entry);
    return text;
}

// QMap walks its keys in sorted order, so archives are written in name order however a case lists
// them. The QStringList keeps the order of entries, on which the case with two entries of one name
// depends.
struct ShotCase {
    const char* behaviour;
    QMap<QString, QStringList> archives; // relative path -> entry names
    QStringList looseFiles;              // relative paths
    QByteArray map;
    QString expected;
};

void PrintTo(const ShotCase& c, std::ostream* out) {
    *out << c.behaviour;
}

class LevelshotChoice : public testing::TestWithParam<ShotCase> {};

TEST_P(LevelshotChoice, IsTheFileTheGameShows) {
    const ShotCase& c = GetParam();
    const GameFolder game;
    for (auto it = c.archives.cbegin(); it != c.archives.cend(); ++it) {
        // Entries hold their own names as data and loose files hold an x. None is a picture, so a
        // choice that depended on decoding would fail here.
        QList<QPair<QString, QByteArray>> entries;
        for (const QString& name : it.value())
            entries.append({name, name.toUtf8()});
        game.writeFilledArchive(it.key(), entries);
    }
    for (const QString& file : c.looseFiles)
        game.write(file, "x");
    EXPECT_EQ(describe(findLevelshot(scanGame(game), c.map), game), c.expected);
}

// The extension is weighed before the place: baseq3's m.tga beats mod's m.jpg and loose m.png. For
// one extension the folder decides, so mod/a.pk3 beats baseq3/zzz.pk3. Archive names compare as
// text, which puts pak9 after pak10, and the last name wins. The wrongly cased loose files leave
// q3dm1 without a .tga, so the search goes on to the .jpg in pak0. In the last case .gif isn't
// tried, m.tga lies outside levelshots/ and the loose m has no extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelshotChoice,
    testing::Values(
        ShotCase{"the renderer's first extension in one archive",
                 {{"baseq3/pak0.pk3", {"levelshots/q3dm1.jpg", "levelshots/q3dm1.tga"}}},
                 {},
                 "q3dm1",
                 "baseq3/pak0.pk3|levelshots/q3dm1.tga"},
        ShotCase{"an earlier extension anywhere before a later one searched first",
                 {{"baseq3/pak0.pk3", {"levelshots/m.tga"}}, {"mod/z.pk3", {"levelshots/m.jpg"}}},
                 {"mod/levelshots/m.png"},
                 "m",
                 "baseq3/pak0.pk3|levelshots/m.tga"},
        ShotCase{
            "jpg, jpeg, png, pcx, bmp in that order",
            {{"baseq3/pak0.pk3",
              {"levelshots/m.bmp", "levelshots/m.png", "levelshots/m.jpeg", "levelshots/m.pcx"}}},
            {},
            "m",
            "baseq3/pak0.pk3|levelshots/m.jpeg"},
        ShotCase{"of one extension, the mod before baseq3",
                 {{"baseq3/zzz.pk3", {"levelshots/m.jpg"}}, {"mod/a.pk3", {"levelshots/m.jpg"}}},
                 {"baseq3/levelshots/m.jpg"},
                 "m",
                 "mod/a.pk3|levelshots/m.jpg"},
        ShotCase{"within a folder its loose files, then its archives from the last name",
                 {{"baseq3/pak0.pk3", {"levelshots/m.tga"}},
                  {"baseq3/pak9.pk3", {"levelshots/m.tga"}},
                  {"baseq3/pak10.pk3", {"levelshots/m.tga"}}},
                 {},
                 "m",
                 "baseq3/pak9.pk3|levelshots/m.tga"},
        ShotCase{"a folder's loose file before its archives",
                 {{"mod/pak9.pk3", {"levelshots/m.tga"}}},
                 {"mod/levelshots/m.tga"},
                 "m",
                 "mod/levelshots/m.tga"},
        ShotCase{"archive entries without regard to case or separator",
                 {{"baseq3/pak0.pk3", {"LevelShots\\Q3DM1.TGA"}}},
                 {},
                 "q3dm1",
                 "baseq3/pak0.pk3|LevelShots\\Q3DM1.TGA"},
        ShotCase{"a loose file only by its exact path",
                 {{"baseq3/pak0.pk3", {"levelshots/q3dm1.jpg"}}},
                 {"mod/levelshots/Q3DM1.tga", "mod/Levelshots/q3dm1.tga"},
                 "q3dm1",
                 "baseq3/pak0.pk3|levelshots/q3dm1.jpg"},
        ShotCase{"of two entries of one archive, the later in its directory",
                 {{"baseq3/pak0.pk3", {"levelshots/m.tga", "maps/m.bsp", "LEVELSHOTS/M.TGA"}}},
                 {},
                 "m",
                 "baseq3/pak0.pk3|LEVELSHOTS/M.TGA"},
        ShotCase{"no picture of that map",
                 {{"baseq3/pak0.pk3", {"levelshots/other.tga", "levelshots/m.gif", "m.tga"}}},
                 {"baseq3/levelshots/m"},
                 "m",
                 "none"}));

struct PathsCase {
    QByteArray map;
    QByteArrayList paths;
};

// x.JPG shows that an extension is recognised whatever its case, and that .jpg is left out of the
// later tries because the name as given covered it.
TEST(LevelshotPaths, FollowTheRenderersTriesOfExtensions) {
    const QByteArray longName(60, 'n');
    const PathsCase cases[] = {
        {"q3dm1",
         {"levelshots/q3dm1.tga", "levelshots/q3dm1.jpg", "levelshots/q3dm1.jpeg",
          "levelshots/q3dm1.png", "levelshots/q3dm1.pcx", "levelshots/q3dm1.bmp"}},
        // A name ending in a known extension is tried as it is, then without it.
        {"x.JPG",
         {"levelshots/x.JPG", "levelshots/x.tga", "levelshots/x.jpeg", "levelshots/x.png",
          "levelshots/x.pcx", "levelshots/x.bmp"}},
        // An unknown one stays.
        {"x.v2",
         {"levelshots/x.v2.tga", "levelshots/x.v2.jpg", "levelshots/x.v2.jpeg",
          "levelshots/x.v2.png", "levelshots/x.v2.pcx", "levelshots/x.v2.bmp"}},
        // A dot in a folder is no extension.
        {"df.v2/run",
         {"levelshots/df.v2/run.tga", "levelshots/df.v2/run.jpg", "levelshots/df.v2/run.jpeg",
          "levelshots/df.v2/run.png", "levelshots/df.v2/run.pcx", "levelshots/df.v2/run.bmp"}},
    };
    for (const PathsCase& c : cases)
        EXPECT_EQ(levelshotPaths(c.map), c.paths) << c.map.constData();
    // The name is cut to the game's 63 bytes before the extension is added.
    const QByteArray cut = QByteArray("levelshots/") + longName.first(52);
    // "levelshots/" takes 11 bytes, which leaves 63 - 11 = 52 of the 60 letters. With the
    // extension added after the cut, the path is 67 bytes long.
    EXPECT_EQ(levelshotPaths(longName).first(), cut + ".tga");
}

// The picture is looked up where the map is: for archives that each hold a map and its picture,
// the picture shown is the one of the copy of the map that the game loads.
TEST(Levelshot, ComesFromTheArchiveWhoseMapTheGameLoads) {
    // These names sort differently under different comparisons: they mix capitals, numbers of
    // unequal length, and an underscore, which comes before the letters in lower case but after
    // them in upper case. No winner is written down; the test asks only that both searches choose
    // alike.
    const QList<QStringList> layouts = {
        {"baseq3/pak0.pk3", "baseq3/pak1.pk3", "mod/a.pk3"},
        {"baseq3/pak1.pk3", "baseq3/Pak10.pk3", "baseq3/paka.pk3", "baseq3/pak_b.pk3"},
        {"mod/zz.pk3", "mod/z_.pk3", "mod/Z0.pk3", "baseq3/pak0.pk3"},
    };
    for (const QStringList& archives : layouts) {
        const GameFolder game;
        for (const QString& archive : archives)
            game.writeFilledArchive(archive, {{"maps/m.bsp", "bsp"}, {"levelshots/m.tga", "x"}});
        MapListing listing;
        for (const char* folder : {"baseq3", "mod"})
            listFolderMaps(game.path(), game.path() + u'/', folder, listing);
        // The archives hold the map m and no other, so every origin listed is a candidate for it.
        // front() needs a non-empty list, and each layout writes at least three archives.
        std::vector<qint32> candidates(listing.origins.cbegin(), listing.origins.cend());
        // Stays empty if no origin is marked as loaded, and the comparison below then fails.
        QString loaded;
        for (const MapOrigin& origin :
             findMapOrigins(listing.sources, "m", candidates.front(), candidates))
            if (origin.loaded)
                loaded = origin.file;
        const std::optional<Levelshot> shot = findLevelshot(scanGame(game), "m");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->file.path, loaded) << archives.join(u' ').toStdString();
    }
}

TEST(GameFiles, ListsScriptsOnceEachInSearchOrder) {
    const GameFolder game;
    game.writeFilledArchive("baseq3/pak0.pk3", {{"scripts/b.arena", "1"},
                                                {"scripts/A.arena", "2"},
                                                {"scripts/sub/c.arena", "3"},
                                                {"scripts/x.txt", "4"}});
    game.writeFilledArchive("mod/m.pk3", {{"scripts/a.ARENA", "5"}, {"scripts/d.arena", "6"}});
    game.write("mod/scripts/e.arena", "7");
    const GameFiles files = scanGame(game);
    // The loose e.arena of mod comes first, then mod's archive in directory order, then baseq3.
    // There A.arena is dropped as the same name as a.ARENA, sub/c.arena because it lies in a
    // subfolder and x.txt for its ending.
    EXPECT_EQ(files.list("scripts", ".arena"),
              QByteArrayList({"e.arena", "a.ARENA", "d.arena", "b.arena"}));
    // Each is read where the game reads it: A.arena from the mod's archive.
    const std::optional<GameFile> a = files.find("scripts/A.arena");
    ASSERT_TRUE(a);
    EXPECT_EQ(readGameFile(*a, 100), QByteArray("5"));
}

TEST(GameFiles, ReadsNoFileLargerThanAskedAndNoDamagedEntry) {
    const GameFolder game;
    const QByteArray picture(5000, 'p');
    const QString archive = game.writeFilledArchive(
        "baseq3/pak0.pk3", {{"levelshots/a.tga", picture}, {"levelshots/b.tga", picture}});
    game.write("baseq3/levelshots/c.tga", picture);
    {
        const GameFiles files = scanGame(game);
        // One path is in an archive and one is loose, and the limit is inclusive for both: 5000
        // bytes are read at 5000 and refused at 4999, with no partial data.
        for (const char* path : {"levelshots/a.tga", "levelshots/c.tga"}) {
            const std::optional<GameFile> file = files.find(path);
            ASSERT_TRUE(file) << path;
            EXPECT_EQ(readGameFile(*file, 5000), picture) << path;
            EXPECT_EQ(readGameFile(*file, 4999), std::nullopt) << path;
        }
    }
    // A byte of the first entry's data changed: its check sum no longer holds.
    QByteArray bytes = fileBytes(archive);
    // A zip entry starts with a 30-byte local header and its name, here 16 bytes. With no extra
    // field the data begins at 46, so this is its third byte, at 48. It holds only for the entry
    // stored first.
    const qsizetype data = 30 + qsizetype(QByteArray("levelshots/a.tga").size()) + 2;
    bytes[data] = char(bytes[data] ^ 0x55);
    game.write("baseq3/pak0.pk3", bytes);
    const GameFiles files = scanGame(game);
    const std::optional<GameFile> damaged = files.find("levelshots/a.tga");
    // The entry is still found, because the archive's directory is unharmed; the damage shows when
    // the data is read. The limit of 1 << 20 is far above 5000, so size can't be what empties the
    // result.
    ASSERT_TRUE(damaged);
    EXPECT_EQ(readGameFile(*damaged, 1 << 20), std::nullopt);
    EXPECT_EQ(readGameFile(*files.find("levelshots/b.tga"), 1 << 20), picture);
}

// Map numbers repeat every 40 archives, so m0 is in p0, p40 and on to p280, and p80 wins as the
// last name in text order. The order in which threads finish must not change that.
TEST(GameFiles, AreTheSameReadOnAnyNumberOfThreads) {
    const GameFolder game;
    // Enough archives for helpers to share them; maps in several archives each.
    for (int i = 0; i < 300; ++i)
        game.writeFilledArchive(QStringLiteral("mod/p%1.pk3").arg(i),
                                {{QStringLiteral("levelshots/m%1.tga").arg(i % 40), "x"},
                                 {QStringLiteral("scripts/s%1.arena").arg(i % 7), "y"}});
    game.write("mod/broken.pk3", "no archive");
    auto described = [&](int threads) {
        const GameFiles files =
            GameFiles::scan(game.path(), game.path(), {"baseq3", "mod"}, scanned, threads);
        QStringList found = files.failures();
        for (int m = 0; m < 40; ++m)
            found << files.find(QStringLiteral("levelshots/m%1.tga").arg(m).toUtf8())->describe();
        for (const QByteArray& name : files.list("scripts", ".arena"))
            found << QString::fromUtf8(name);
        return found;
    };
    const QStringList one = described(1);
    // One broken archive, 40 levelshots and 7 script names. Without this check, lists that were
    // empty for every thread count would compare equal.
    EXPECT_EQ(one.size(), 1 + 40 + 7);
    EXPECT_EQ(described(2), one);
    EXPECT_EQ(described(4), one);
}

TEST(GameFiles, NamesTheArchivesItCannotRead) {
    const GameFolder game;
    game.write("baseq3/broken.pk3", "not an archive");
    game.writeFilledArchive("baseq3/pak0.pk3", {{"levelshots/m.tga", "x"}});
    const GameFiles files = scanGame(game);
    // ASSERT stops the test here because front() needs an entry. The broken archive is reported by
    // full path, and the one beside it is still scanned.
    ASSERT_EQ(files.failures().size(), 1);
    EXPECT_TRUE(files.failures().front().startsWith(game.pathOf("baseq3/broken.pk3") + ": "));
    EXPECT_TRUE(files.find("levelshots/m.tga"));
}

} // namespace

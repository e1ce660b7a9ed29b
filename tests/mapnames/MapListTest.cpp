/*
 * Checks which map names listFolderMaps takes from a game folder, in what order, and what it
 * records for archives it cannot read. Each test writes a small game folder, lists it without a
 * cache and compares names and failures. Names from archives come first, in the order of the
 * folder search, then the loose files of the maps folder. As the search order is up to the file
 * system, archivesInSearchOrder asks for it and the expected lists are built from the answer.
 */
#include "mapnames/MapList.h"

#include "gamefiles/FolderSearch.h"
#include "support/GameFolder.h"

#include <QMap>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The archives of a folder in the order the folder search gives them, which the listing keeps.
QStringList archivesInSearchOrder(const QString& base, const QString& folder) {
    QStringList names;
    // AnyEntry also gives folders, so folder.pk3 turns up here just as the listing meets it. The
    // callback returns true to go on to the next entry.
    FolderSearch::search(base, QString(folder + QStringLiteral("/*.pk3")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& e) {
                             names.append(e.name);
                             return true;
                         });
    return names;
}

MapListing listed(const GameFolder& game, const QString& folder) {
    MapListing listing;
    listFolderMaps(game.path(), game.path(), folder, listing);
    return listing;
}

TEST(MapList, ListsArchiveMapsInSearchAndDirectoryOrderThenLooseMapsKeepingDuplicates) {
    const GameFolder game;
    const QMap<QString, QStringList> archives = {
        {"a.pk3", {"maps/q3dm1.bsp", "levelshots/q3dm1.jpg", "maps/Shared.bsp", "maps/Q3DM7.BSP"}},
        {"b.PK3",
         {"scripts/b.arena", "maps/shared.bsp", "other/deep/inner.bsp", "MAPS/df/run1.bsp"}},
        {"c.pk3", {"maps/Shared.bsp"}},
        {"empty.pk3", {"readme.txt"}},
    };
    // The names expected of each archive: only entries under maps, with the ending cut in any
    // case, subfolders kept as in df/run1, and the case of the name left alone.
    const QMap<QString, QStringList> maps = {
        {"a.pk3", {"q3dm1", "Shared", "Q3DM7"}},
        {"b.PK3", {"shared", "df/run1"}},
        {"c.pk3", {"Shared"}},
        {"empty.pk3", {}},
    };
    for (auto it = archives.cbegin(); it != archives.cend(); ++it)
        game.writeArchive("mod/" + it.key(), it.value());
    game.write("mod/maps/Shared.bsp");
    game.write("mod/maps/loose.bsp");
    game.write("mod/maps/Caps.BSP");
    // None of these may be listed: a folder named like a map, another ending, maps below or beside
    // the maps folder, and archives that do not lie directly in mod.
    game.makeFolder("mod/maps/folder.bsp");
    game.write("mod/maps/notes.txt");
    game.write("mod/maps/deeper/hidden.bsp");
    game.write("mod/stray.bsp");
    game.write("mod/levelshots/shot.bsp");
    game.writeArchive("mod/maps/inner.pk3", {"maps/innerpak.bsp"});
    game.writeArchive("mod/sub/deep.pk3", {"maps/deeppak.bsp"});

    QStringList expected;
    for (const QString& archive : archivesInSearchOrder(game.path(), "mod"))
        expected.append(maps.value(archive));
    // Three names from a.pk3, two from b.PK3 and one from c.pk3. A search that missed the
    // upper-case ending would give four.
    ASSERT_EQ(expected.size(), 6);
    const MapListing listing = listed(game, "mod");
    // Must stop the test here if it fails, because first(6) and sliced(6) need at least six names.
    ASSERT_GE(listing.names.size(), 6);
    EXPECT_EQ(listing.names.first(6), expected);
    const QStringList loose = listing.names.sliced(6);
    // Loose files come in no fixed order, so they are compared as a set. A set hides duplicates,
    // hence the count as well.
    EXPECT_EQ(QSet<QString>(loose.begin(), loose.end()),
              QSet<QString>({"Shared", "loose", "Caps"}));
    EXPECT_EQ(loose.size(), 3);
    EXPECT_TRUE(listing.failures.isEmpty());
}

TEST(MapList, AppendsToWhatIsAlreadyListed) {
    const GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    game.writeArchive("mod/pak.pk3", {"maps/q3dm1.bsp", "maps/modmap.bsp"});
    game.write("broken/bad.pk3", "junk");
    MapListing listing;
    // The folder with the unreadable archive stands in the middle: its failure must neither drop
    // the names before it nor stop the folder after it.
    for (const char* folder : {"baseq3", "broken", "mod"})
        listFolderMaps(game.path(), game.path(), folder, listing);
    // q3dm1 is there twice, once for each archive that holds it; the listing does not merge them.
    EXPECT_EQ(listing.names, QStringList({"q3dm1", "q3dm1", "modmap"}));
    EXPECT_EQ(listing.failures.size(), 1);
}

TEST(MapList, MissingFolderOrMapsFolderListsNothingAndIsNoError) {
    const GameFolder game;
    game.writeArchive("nomaps/pak.pk3", {"maps/only.bsp"});
    EXPECT_EQ(listed(game, "nomaps").names, QStringList({"only"}));
    const MapListing missing = listed(game, "absent");
    EXPECT_TRUE(missing.names.isEmpty());
    EXPECT_TRUE(missing.failures.isEmpty());
}

TEST(MapList, UnreadableArchiveIsRecordedAndEveryOtherMapIsStillListed) {
    const GameFolder game;
    game.writeArchive("mod/good1.pk3", {"maps/one.bsp"});
    const QString broken = game.write("mod/broken.pk3", "this is not a zip archive");
    // Starts with the signature of a zip entry and ends right there, so it looks like an archive
    // only at first sight.
    const QString cut = game.write("mod/cut.pk3", QByteArray("PK\x03\x04", 4));
    game.makeFolder("mod/folder.pk3");
    game.writeArchive("mod/good2.pk3", {"maps/two.bsp"});
    game.write("mod/maps/three.bsp");

    const MapListing listing = listed(game, "mod");
    EXPECT_EQ(QSet<QString>(listing.names.cbegin(), listing.names.cend()),
              QSet<QString>({"one", "two", "three"}));
    EXPECT_EQ(listing.names.size(), 3);
    EXPECT_EQ(listing.names.last(), "three");

    QStringList expected;
    for (const QString& archive : archivesInSearchOrder(game.path(), "mod")) {
        const QString path = game.pathOf("mod/" + archive);
        if (path == broken || path == cut)
            expected.append(path + QStringLiteral(": Not a zip archive"));
        else if (archive == "folder.pk3")
            expected.append(path + QStringLiteral(": Can't open file: Is a directory"));
    }
    // Failures keep the search order too, and a folder named like an archive is reported with a
    // reason of its own.
    EXPECT_EQ(listing.failures, expected);
}

TEST(MapList, NamesThatCouldRunConsoleCommandsAreLeftOut) {
    const GameFolder game;
    // Semicolon, quote, plus sign, line break, tab and an empty name each rule an entry out. A
    // space alone does not, so "fine too" stays.
    game.writeArchive("mod/evil.pk3",
                      {"maps/ok.bsp", "maps/q3dm1;quit.bsp", "maps/x\"; quit.bsp", "maps/a +b.bsp",
                       "maps/line\nbreak.bsp", "maps/tab\t.bsp", "maps/.bsp", "maps/fine too.bsp"});
    game.write("mod/maps/rm;quit.bsp");
    game.write("mod/maps/+set.bsp");
    game.write("mod/maps/cr\r.bsp");
    game.write("mod/maps/.bsp");
    game.write("mod/maps/loose.bsp");
    const MapListing listing = listed(game, "mod");
    EXPECT_EQ(listing.names, QStringList({"ok", "fine too", "loose"}));
    // Names left out are not reported: a failure means an archive that could not be read.
    EXPECT_TRUE(listing.failures.isEmpty());
}

TEST(MapList, ArchivesFoundInTheWorkingFolderAreReadFromTheProgramFolder) {
    const GameFolder work;
    const GameFolder program;
    work.writeArchive("mod/both.pk3", {"maps/fromwork.bsp"});
    program.writeArchive("mod/both.pk3", {"maps/fromprogram.bsp"});
    work.writeArchive("mod/workonly.pk3", {"maps/workonly.bsp"});
    program.writeArchive("mod/programonly.pk3", {"maps/programonly.bsp"});
    work.write("mod/maps/workloose.bsp");
    program.write("mod/maps/programloose.bsp");

    MapListing listing;
    listFolderMaps(work.path(), program.path(), "mod", listing);
    // The working folder decides which archives there are and gives the loose maps; the program
    // folder gives the archives' contents. So both.pk3 yields fromprogram, workonly.pk3 is found
    // but cannot be opened, and programonly.pk3 is never looked for.
    EXPECT_EQ(listing.names, QStringList({"fromprogram", "workloose"}));
    EXPECT_EQ(listing.failures,
              QStringList({program.pathOf("mod/workonly.pk3") + QStringLiteral(": No such file")}));
}

TEST(MapList, FailureReportNamesEveryUnreadableArchiveWithItsReason) {
    // No failures give an empty text, without the heading line. Otherwise each failure has its own
    // line and no line break follows the last.
    EXPECT_TRUE(failureReport({}).isEmpty());
    EXPECT_EQ(failureReport({"/game/mod/a.pk3: Not a zip archive",
                             "/game/mod/b.pk3: Zip archive inconsistent"}),
              QStringLiteral("Some map archives could not be read:\n"
                             "/game/mod/a.pk3: Not a zip archive\n"
                             "/game/mod/b.pk3: Zip archive inconsistent"));
}

} // namespace

/*
 * Checks the order in which SearchPath goes through game folders, loose files and archives. The
 * early tests compare folder lists, sorted archive names and pairs of places. A later one lays out
 * a game and a home folder, has printedPath turn the layers into lines and compares them with text
 * printed by each engine. The default order goes folder by folder, while Quake3e takes archives
 * first.
 */
#include "gamefiles/SearchPath.h"

#include "base/PathIn.h"
#include "gamefiles/FolderSearch.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

// Gives the names without their roots, so folders of one name in the game and home folders look
// alike here.
QStringList namesOf(const std::vector<SearchPath::GameFolder>& folders) {
    QStringList names;
    for (const SearchPath::GameFolder& folder : folders)
        names.append(folder.name);
    return names;
}

} // namespace

TEST(SearchPath, SearchesTheModBeforeTheBaseGameAndEachFolderOnce) {
    struct Case {
        std::optional<QString> mod;
        QStringList searched;
    };
    // In the last case the mod is the base game itself, which must not lead to a second search of
    // the same folder.
    for (const Case& c :
         {Case{QStringLiteral("osp"), {"osp", "baseq3"}}, Case{std::nullopt, {"baseq3"}},
          Case{QStringLiteral("baseq3"), {"baseq3"}}}) {
        const SearchPath path = SearchPath::forGame("/work", "/prog", "baseq3", c.mod);
        EXPECT_EQ(namesOf(path.folders()), c.searched) << c.mod.value_or("no mod").toStdString();
        // The listed order is the search order backwards, with the base game first.
        QStringList listed = c.searched;
        std::reverse(listed.begin(), listed.end());
        EXPECT_EQ(namesOf(path.listedOrder()), listed);
    }
    // Of a repeated folder the first mention keeps its place, so the second baseq3 is dropped and
    // osp stays after the first.
    const SearchPath twice = SearchPath::ofFolders("/work", "/prog", {"baseq3", "osp", "baseq3"});
    EXPECT_EQ(namesOf(twice.folders()), (QStringList{"baseq3", "osp"}));
}

TEST(SearchPath, AFolderIsSearchedInOneRootAndReadInTheOther) {
    // The slash at the end of "/work/" must not be doubled when the folder's name is joined to it.
    const SearchPath path = SearchPath::forGame("/work/", "/prog", "baseq3", QStringLiteral("osp"));
    ASSERT_EQ(path.folders().size(), 2u);
    EXPECT_EQ(path.folders()[0].searched(), "/work/osp");
    EXPECT_EQ(path.folders()[0].read(), "/prog/osp");
}

TEST(SearchPath, ArchivesGoFromTheLastNameToTheFirstKeepingTiesInTheirOrder) {
    // Names compare character by character without regard to case, not by number: "8" is above
    // "1", so pak8 is searched before pak10. The two spellings of pak8 are equal in this order and
    // must stay as given, which an unstable sort would not promise.
    std::vector<QString> names{"pak0.pk3", "PAK8.pk3",   "zz.pk3",
                               "Pak8.PK3", "\u00e9.pk3", "pak10.pk3"};
    SearchPath::sortArchives(names);
    // Non-ASCII bytes sort before ASCII ones to the engine, so that name is searched last.
    EXPECT_EQ(names, (std::vector<QString>{"zz.pk3", "PAK8.pk3", "Pak8.PK3", "pak10.pk3",
                                           "pak0.pk3", "\u00e9.pk3"}));
}

TEST(SearchPath, PlacesFollowFoldersThenLooseFilesThenArchives) {
    using Place = SearchPath::Place;
    struct Case {
        Place first;
        Place second;
    };
    // The number is the folder's position in the search path and weighs most: an archive in folder
    // 0 comes before the loose files of folder 1, though within one folder loose files come first.
    for (const Case& c : {
             Case{Place::archiveIn(0, "a.pk3"), Place::looseFiles(1)},
             Case{Place::looseFiles(0), Place::archiveIn(0, "z.pk3")},
             Case{Place::archiveIn(0, "pak1.pk3"), Place::archiveIn(0, "pak0.pk3")},
             Case{Place::archiveIn(1, "b.pk3"), Place::archiveIn(1, "A.pk3")},
         }) {
        EXPECT_TRUE(SearchPath().searchedBefore(c.first, c.second))
            << c.first.archiveName.toStdString() << " / " << c.second.archiveName.toStdString();
        // Asked both ways round, so an answer of true for every pair would fail.
        EXPECT_FALSE(SearchPath().searchedBefore(c.second, c.first));
    }
    // A place is not before itself, as sorting with this comparison requires.
    EXPECT_FALSE(SearchPath().searchedBefore(Place::looseFiles(0), Place::looseFiles(0)));
}

namespace {

// The search path as the engines' "path" command prints it: a loose files layer as its folder,
// an archive as its path, each archive name as a folder search finds it.
QStringList printedPath(const SearchPath& path) {
    QStringList lines;
    for (const SearchPath::Layer& layer : path.layers()) {
        // A layer holds its folder's position in folders(), so both must come from the same path.
        const SearchPath::GameFolder& folder = path.folders()[std::size_t(layer.folder)];
        if (!layer.archives) {
            lines << folder.read();
            continue;
        }
        std::vector<QString> names;
        // The archives are looked for below the search root but printed below the folder they are
        // read from, so the two may differ without changing the form of the lines.
        FolderSearch::search(folder.searchRoot, pathIn(folder.name, u"*.pk3"),
                             FolderSearch::Request::AnyEntry,
                             [&](const FolderSearch::Entry& entry) {
                                 names.push_back(entry.name);
                                 return true;
                             });
        // The order in which the search finds the files is not relied on; the engine's order is
        // made here.
        SearchPath::sortArchives(names);
        for (const QString& name : names)
            lines << pathIn(folder.read(), name);
    }
    return lines;
}

// What an engine printed for the same layout, its folders written as <game> and <home>.
QStringList printedByEngine(const char* fixture, const GameFolder& game, const GameFolder& home) {
    // The macro must be a string literal, as it is joined to "/" by standing next to it.
    QString text = fileText(QStringLiteral(TARVOLIN_GAMEFILES_FIXTURES "/") + fixture);
    // Puts in the folders of this run, whose paths cannot be known when the fixture is written.
    text.replace("<game>", game.path()).replace("<home>", home.path());
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The layout both engines were asked about: OpenArena's archives in the game folder, a mod in the
// game folder and in the home folder, and an archive the game downloaded into the home folder.
TEST(SearchPath, ListsThePlacesInTheOrderEachEnginePrintsThem) {
    const GameFolder game;
    const GameFolder home;
    for (const char* name : {"pak0.pk3", "pak1-maps.pk3", "pak2-players.pk3",
                             "pak2-players-mature.pk3", "pak4-textures.pk3", "pak5-TA.pk3",
                             "pak6-misc.pk3", "pak6-patch085.pk3", "pak6-patch088.pk3"})
        game.write(QStringLiteral("baseoa/") + name);
    // Each mod archive has its own name, so a line shows whether it came from the game folder or
    // the home folder.
    game.write("mymod/gm.pk3");
    home.write("mymod/hm.pk3");
    home.write("baseoa/zzhome.pk3");
    struct Case {
        EngineFamily engine;
        const char* fixture;
    };
    for (const Case& c : {Case{EngineFamily::Ioquake3, "ioquake3-path.txt"},
                          Case{EngineFamily::Quake3e, "quake3e-path.txt"}}) {
        // The game folder is both the searched and the read root here, so the printed paths are
        // those of the files written above.
        const SearchPath path = SearchPath::forGame(game.path(), game.path(), "baseoa",
                                                    QStringLiteral("mymod"), home.path(), c.engine);
        EXPECT_EQ(printedPath(path), printedByEngine(c.fixture, game, home)) << c.fixture;
    }
}

TEST(SearchPath, QuakeThreeESearchesEveryArchiveBeforeAnyLooseFile) {
    using Place = SearchPath::Place;
    SearchPath quake3e;
    quake3e.searchedBy(EngineFamily::Quake3e);
    // The archive wins although its folder is the second one and the loose files are in the first;
    // the default order, checked next, decides by folder instead.
    EXPECT_TRUE(quake3e.searchedBefore(Place::archiveIn(1, "pak0.pk3"), Place::looseFiles(0)));
    EXPECT_FALSE(
        SearchPath().searchedBefore(Place::archiveIn(1, "pak0.pk3"), Place::looseFiles(0)));
    // Among loose files the folder's position still decides.
    EXPECT_TRUE(quake3e.searchedBefore(Place::looseFiles(0), Place::looseFiles(1)));
}

TEST(SearchPath, AHomeFolderThatIsTheGameFolderIsSearchedOnce) {
    // The home folder differs from the game folder only by its last slash and must be recognised
    // as the same. The one entry left counts as the game folder, not as the home folder.
    const SearchPath path =
        SearchPath::forGame("/games/q3", "/games/q3", "baseq3", std::nullopt, "/games/q3/");
    ASSERT_EQ(path.folders().size(), 1u);
    EXPECT_FALSE(path.folders()[0].inHome);
}

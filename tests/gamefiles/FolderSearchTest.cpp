/*
 * Checks the search for files by a pattern whose letter case may differ from the names on disk.
 * Each test builds a small tree in a GameFolder and runs search, anyMatch or resolve on it; found
 * and foundSet collect the names that search passes to its callback. The trees hold names that
 * differ only in case, such as mod and MOD, so the tests need a file system that keeps them apart.
 */
#include "gamefiles/FolderSearch.h"

#include "support/GameFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <set>

namespace {

using FolderSearch::Request;

// Keeps the names in the order they are reported. The callback's true asks for the next entry, so
// the search runs to its end.
QStringList found(const QString& base, const QString& pattern, Request request) {
    QStringList names;
    FolderSearch::search(base, pattern, request, [&](const FolderSearch::Entry& e) {
        names.append(e.name);
        return true;
    });
    return names;
}

// For tests with several matches, where the order depends on the file system and must not decide
// the result.
std::set<QString> foundSet(const QString& base, const QString& pattern, Request request) {
    const QStringList names = found(base, pattern, request);
    return {names.begin(), names.end()};
}

// The pattern must cover the whole name, and a star may have to give up an early match. For "*aab"
// against "aaaab" it has to grow to two letters, and in "a*b*c" against "abcbc" the second star
// takes "cb" so that the last c ends the name.
TEST(FolderSearchWildcard, StarTakesAnyRunQuestionMarkOneCharacterLettersIgnoreCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.pk3", "pak0.pk3", true},
        {"*.pk3", "PAK0.PK3", true},
        {"*.PK3", "zz.Pk3", true},
        {"*.pk3", ".pk3", true},
        {"*.pk3", "pak0.pk3.bak", false},
        {"*.pk3", "pak0pk3", false},
        {"*.pk3", "pak0.pk", false},
        {"q3dm?", "Q3DM1", true},
        {"q3dm?", "q3dm", false},
        {"q3dm?", "q3dm10", false},
        {"?", "", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"**", "abc", true},
        {"*?", "", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYYcZ", false},
        {"a*b*c", "abcbc", true},
        {"*aab", "aaaab", true},
        {"*.cfg", "a.cfg.cfg", true},
        {"é*", "Éclair", true},
        // Names may hold the wildcard characters themselves; they are ordinary letters there.
        {"*", "*x", true},
        {"*.pk3", "*x.pk3", true},
        {"a?", "a?", true},
        {"a?c", "a*c", true},
        {"a*", "b*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            FolderSearch::matchesWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)),
            c.matches)
            << c.pattern << " against " << c.name;
}

TEST(FolderSearch, LastComponentMatchesWithoutRegardToCase) {
    const GameFolder game;
    for (const char* name : {"PAK0.PK3", "pak1.pk3", "Pak2.Pk3", "pak3.pk3.bak", "readme.txt"})
        game.write(QString::fromUtf8("mod/") + name);
    EXPECT_EQ(foundSet(game.path(), "mod/*.pk3", Request::Folders),
              std::set<QString>({"PAK0.PK3", "pak1.pk3", "Pak2.Pk3"}));
    // The result has the spelling on disk, not the one in the pattern.
    EXPECT_EQ(found(game.path(), "mod/pak2.PK3", Request::AnyEntry), QStringList{"Pak2.Pk3"});
    EXPECT_EQ(found(game.path(), "mod/README.???", Request::AnyEntry), QStringList{"readme.txt"});
}

TEST(FolderSearch, FolderComponentIsMatchedWithoutRegardToCaseOnlyWhenNoExactFolderExists) {
    const GameFolder game;
    // Neither folder has the spelling searched for below, so the match without case must work at
    // each level of the path.
    game.write("Baseq3/Maps/q3dm1.bsp");
    game.write("mod/lower.pk3");
    game.write("MOD/upper.pk3");
    // A file with the exact name does not hide a folder that differs only in case.
    game.write("cfgs");
    game.write("CFGS/autoexec.cfg");

    EXPECT_EQ(found(game.path(), "baseq3/MAPS/*.bsp", Request::Folders), QStringList{"q3dm1.bsp"});
    EXPECT_EQ(found(game.path(), "mod/*.pk3", Request::Folders), QStringList{"lower.pk3"});
    EXPECT_EQ(found(game.path(), "MOD/*.pk3", Request::Folders), QStringList{"upper.pk3"});
    // No folder is spelled "Mod", so both mod and MOD fit and the order on disk decides. One of
    // them is used, never the contents of both.
    const QStringList either = found(game.path(), "Mod/*.pk3", Request::Folders);
    EXPECT_TRUE(either == QStringList{"lower.pk3"} || either == QStringList{"upper.pk3"})
        << testing::PrintToString(either);
    // The file cfgs is spelled exactly like the component but cannot be entered, so the search
    // goes on to CFGS.
    EXPECT_EQ(found(game.path(), "cfgs/*", Request::Folders), QStringList{"autoexec.cfg"});
}

TEST(FolderSearch, MissingFolderYieldsNothingAndIsNoError) {
    const GameFolder game;
    game.write("mod/pak0.pk3");
    game.write("readme.txt");
    // Covers a folder missing at the first, second and deeper levels, and a file standing where a
    // folder is needed.
    for (const QString& pattern :
         QStringList({"nowhere/*", "mod/nowhere/*.pk3", "readme.txt/*", "x/y/z/*"})) {
        for (Request request : {Request::Folders, Request::AnyEntry}) {
            EXPECT_TRUE(found(game.path(), pattern, request).isEmpty()) << pattern.toStdString();
            EXPECT_FALSE(FolderSearch::anyMatch(game.path(), pattern, request))
                << pattern.toStdString();
        }
    }
    EXPECT_TRUE(found(game.pathOf("gone"), "*", Request::AnyEntry).isEmpty());
    // The counterpart to the checks above: anyMatch does report a match when there is one, with
    // folder and file both in other letters.
    EXPECT_TRUE(FolderSearch::anyMatch(game.path(), u"MOD/*.PK3", Request::Folders));
}

TEST(FolderSearch, HiddenEntriesAreFoundOnlyWhenAnyEntryIsRequested) {
    const GameFolder game;
    game.write("mod/.hidden.pk3");
    game.makeFolder("mod/.folder.pk3");
    game.write("mod/shown.pk3");
    game.makeFolder(".git");
    game.makeFolder("baseq3");

    // Despite its name, Request::Folders returns files as well, as shown.pk3 is one. What it
    // leaves out are the names that begin with a dot.
    EXPECT_EQ(found(game.pathOf("mod"), "*.pk3", Request::Folders), QStringList{"shown.pk3"});
    EXPECT_EQ(foundSet(game.pathOf("mod"), "*.pk3", Request::AnyEntry),
              std::set<QString>({".hidden.pk3", ".folder.pk3", "shown.pk3"}));
    EXPECT_EQ(foundSet(game.path(), "*", Request::Folders), std::set<QString>({"mod", "baseq3"}));
    // Checked name by name instead of as a whole set, so further entries in the result do not fail
    // the test.
    const std::set<QString> every = foundSet(game.path(), "*", Request::AnyEntry);
    for (const char* name : {".git", "mod", "baseq3"})
        EXPECT_TRUE(every.count(name)) << name;
    EXPECT_FALSE(FolderSearch::anyMatch(game.path(), u"mod/.h*", Request::Folders));
    EXPECT_TRUE(FolderSearch::anyMatch(game.path(), u"mod/.h*", Request::AnyEntry));
}

TEST(FolderSearch, EntriesComeInFileSystemOrderWithTheirKindAndStopWhenAsked) {
    const GameFolder game;
    QSet<QString> folders;
    for (int i = 0; i < 12; ++i) {
        game.write(QStringLiteral("file%1.txt").arg(i));
        // makeFolder returns a path, and only its last part can be compared with the names that
        // the search reports.
        folders.insert(QFileInfo(game.makeFolder(QStringLiteral("dir%1").arg(i))).fileName());
    }
    ASSERT_TRUE(QFile::link(game.pathOf("dir0"), game.pathOf("linkToDir")));
    ASSERT_TRUE(QFile::link(game.pathOf("file0.txt"), game.pathOf("linkToFile")));
    // A link to nothing must still be listed, as an entry that is no folder.
    ASSERT_TRUE(QFile::link(game.pathOf("missing"), game.pathOf("linkToNothing")));
    // A link counts as what it leads to, so this one is expected among the folders.
    folders.insert("linkToDir");

    // Unsorted leaves the names in the order the directory gives them, the order expected from the
    // search. QDir lists links without a target only when System is set.
    const QStringList onDisk =
        QDir(game.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    FolderSearch::search(game.path(), u"*", Request::Folders, [&](const FolderSearch::Entry& e) {
        names.append(e.name);
        EXPECT_EQ(e.isFolder, folders.contains(e.name)) << e.name.toStdString();
        return true;
    });
    EXPECT_EQ(names, onDisk);

    QStringList firstThree;
    FolderSearch::search(game.path(), u"*", Request::Folders, [&](const FolderSearch::Entry& e) {
        firstThree.append(e.name);
        // Gives false on the third name, after it was added. A search that ignored this would go
        // on and make the list longer than three.
        return firstThree.size() < 3;
    });
    EXPECT_EQ(firstThree, onDisk.mid(0, 3));
}

// Each component is taken as spelled if it exists that way and otherwise without regard to case.
// With both a.txt and A.TXT present, each finds itself, while "BASEQ3/" finds Baseq3 and loses its
// closing slash. An empty result means that some component was not found.
TEST(FolderSearch, ResolveGivesTheExistingSpellingOfEachComponent) {
    const GameFolder game;
    game.write("Baseq3/Description.txt");
    game.write("mod/a.txt");
    game.write("mod/A.TXT");
    game.makeFolder("MOD");

    EXPECT_EQ(FolderSearch::resolve(game.path(), u"baseq3/DESCRIPTION.TXT"),
              game.pathOf("Baseq3/Description.txt"));
    EXPECT_EQ(FolderSearch::resolve(game.path(), u"mod/A.TXT"), game.pathOf("mod/A.TXT"));
    EXPECT_EQ(FolderSearch::resolve(game.path(), u"mod/a.txt"), game.pathOf("mod/a.txt"));
    EXPECT_EQ(FolderSearch::resolve(game.path(), u"BASEQ3/"), game.pathOf("Baseq3"));
    EXPECT_TRUE(FolderSearch::resolve(game.path(), u"baseq3/missing.txt").isEmpty());
    EXPECT_TRUE(FolderSearch::resolve(game.path(), u"missing/a.txt").isEmpty());
    // The folder spelled exactly has no such file; another spelling of it does not count.
    EXPECT_TRUE(FolderSearch::resolve(game.path(), u"MOD/a.txt").isEmpty());
}

} // namespace

#include "gamefiles/SearchPath.h"

#include <gtest/gtest.h>

namespace {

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
    for (const Case& c :
         {Case{QStringLiteral("osp"), {"osp", "baseq3"}}, Case{std::nullopt, {"baseq3"}},
          Case{QStringLiteral("baseq3"), {"baseq3"}}}) {
        const SearchPath path = SearchPath::forGame("/work", "/prog", "baseq3", c.mod);
        EXPECT_EQ(namesOf(path.folders()), c.searched) << c.mod.value_or("no mod").toStdString();
        QStringList listed = c.searched;
        std::reverse(listed.begin(), listed.end());
        EXPECT_EQ(namesOf(path.listedOrder()), listed);
    }
    const SearchPath twice = SearchPath::ofFolders("/work", "/prog", {"baseq3", "osp", "baseq3"});
    EXPECT_EQ(namesOf(twice.folders()), (QStringList{"baseq3", "osp"}));
}

TEST(SearchPath, AFolderIsSearchedInOneRootAndReadInTheOther) {
    const SearchPath path = SearchPath::forGame("/work/", "/prog", "baseq3", QStringLiteral("osp"));
    ASSERT_EQ(path.folders().size(), 2u);
    EXPECT_EQ(path.folders()[0].searched(), "/work/osp");
    EXPECT_EQ(path.folders()[0].read(), "/prog/osp");
}

TEST(SearchPath, ArchivesGoFromTheLastNameToTheFirstKeepingTiesInTheirOrder) {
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
    for (const Case& c : {
             Case{Place::archiveIn(0, "a.pk3"), Place::looseFiles(1)},
             Case{Place::looseFiles(0), Place::archiveIn(0, "z.pk3")},
             Case{Place::archiveIn(0, "pak1.pk3"), Place::archiveIn(0, "pak0.pk3")},
             Case{Place::archiveIn(1, "b.pk3"), Place::archiveIn(1, "A.pk3")},
         }) {
        EXPECT_TRUE(SearchPath::searchedBefore(c.first, c.second))
            << c.first.archiveName.toStdString() << " / " << c.second.archiveName.toStdString();
        EXPECT_FALSE(SearchPath::searchedBefore(c.second, c.first));
    }
    EXPECT_FALSE(SearchPath::searchedBefore(Place::looseFiles(0), Place::looseFiles(0)));
}

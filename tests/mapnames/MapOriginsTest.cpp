/*
 * Builds small game folders on disk, lists their maps and checks which places findMapOrigins
 * returns for one listed name, in which order and with which marks. An OriginCase passes through
 * one parameterised test: its files are written, baseq3 and then mod are listed into one
 * MapListing, the asked entry and its candidates are picked from that listing, and the origins are
 * compared as text. Sources are passed as indices into the listing, so it must be filled first and
 * passed along with them. The plain tests cover an archive changed after listing, indices outside
 * the listing, and the two name comparisons.
 */
#include "mapnames/MapOrigins.h"

#include "support/GameFolder.h"

#include <QMap>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One game folder, listed baseq3 first and then the mod as Get lists them, and the places the
// origins of one listed map name are expected at: "<file relative to the game folder>[|<entry>]",
// with " loaded" on the copy the game loads and " listed" on the place the name was listed from.
struct OriginCase {
    const char* behaviour;
    // QMap walks its keys in sorted order, so the archives are written in that order and not as a
    // case spells them. The entry names keep their order, on which the "twice" case depends.
    QMap<QString, QStringList> archives; // relative path -> entry names
    QStringList looseFiles;              // relative paths
    QString name;                        // the listed name asked about
    QString listedFrom;                  // the archive or loose file (relative) it was listed from
    QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OriginCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OriginCase& c, std::ostream* out) {
    *out << c.behaviour;
}

// The instantiated suite is called "Cases/MapOrigins", which keeps it apart from the plain tests
// of the suite MapOrigins further down.
class MapOrigins : public testing::TestWithParam<OriginCase> {};

// The marks are added in a fixed order, unreadable, loaded, listed, and the expected strings must
// follow it.
QString describe(const MapOrigin& origin, const QString& root) {
    // The extra 1 drops the separator after the root: with root "/g", "/g/mod/a.pk3" becomes
    // "mod/a.pk3".
    QString text = origin.file.mid(root.size() + 1);
    if (!origin.entry.isEmpty())
        text += u'|' + origin.entry;
    if (!origin.problem.isEmpty())
        text += QStringLiteral(" unreadable");
    if (origin.loaded)
        text += QStringLiteral(" loaded");
    if (origin.listed)
        text += QStringLiteral(" listed");
    return text;
}

TEST_P(MapOrigins, AreInTheGamesSearchOrderWithTheCopyItLoadsMarked) {
    const OriginCase& c = GetParam();
    const GameFolder game;
    for (auto it = c.archives.cbegin(); it != c.archives.cend(); ++it)
        game.writeArchive(it.key(), it.value());
    for (const QString& file : c.looseFiles)
        game.write(file);
    MapListing listing;
    for (const char* folder : {"baseq3", "mod"})
        listFolderMaps(game.path(), game.path(), folder, listing);
    // The two lists run in parallel, origins[i] being the source of names[i]. The loop below
    // indexes both with one counter, so a difference in size has to end the test here.
    ASSERT_EQ(listing.origins.size(), listing.names.size());

    // The list entry asked about, and the entries the game may take for the same map.
    qint32 own = -1;
    std::vector<qint32> candidates;
    for (qsizetype i = 0; i < listing.names.size(); ++i) {
        // This comparison ignores letter case, so when "dup" is asked about, "DUP" from the mod's
        // archive becomes a candidate too.
        if (!sameMapForArchives(listing.names[i], c.name))
            continue;
        const qint32 source = listing.origins[i];
        candidates.push_back(source);
        const QString from = listing.sources.pathOf(source).mid(game.path().size() + 1);
        // An archive must match listedFrom as a whole path. For a loose source it is enough that
        // its path begins listedFrom, so a source standing for a folder matches a file below it.
        const bool fromThere =
            listing.sources.isLoose(source) ? c.listedFrom.startsWith(from) : c.listedFrom == from;
        // Unlike the candidates, the asked entry must match in letter case as well, which tells
        // "Loose" from "loose".
        if (listing.names[i] == c.name && fromThere)
            own = source;
    }
    // A value still at -1 means the case names an entry the listing does not have, so the test
    // stops before passing it on.
    ASSERT_GE(own, 0) << "no entry " << c.name.toStdString() << " listed from "
                      << c.listedFrom.toStdString();

    QStringList origins;
    for (const MapOrigin& origin : findMapOrigins(listing.sources, c.name, own, candidates))
        origins.append(describe(origin, game.path()));
    EXPECT_EQ(origins, c.expected);
}

// The first origin is not always the loaded one. In the last case "mod/maps/caps.BSP" leads the
// list, yet the mark goes to the archive entry after it, since the loose file cannot be opened as
// "caps.bsp".
INSTANTIATE_TEST_SUITE_P(
    Cases, MapOrigins,
    testing::Values(
        OriginCase{"a single archive",
                   {{"baseq3/pak0.pk3", {"maps/q3dm1.bsp", "maps/q3dm2.bsp"}}},
                   {},
                   "q3dm2",
                   "baseq3/pak0.pk3",
                   {"baseq3/pak0.pk3|maps/q3dm2.bsp loaded listed"}},
        OriginCase{"the mod before baseq3, a folder's loose files before its archives, the "
                   "last archive by name first, letters of entries without regard to case",
                   {{"baseq3/pak0.pk3", {"maps/dup.bsp"}},
                    {"baseq3/pak1.pk3", {"levels/x.txt", "maps/dup.bsp"}},
                    {"mod/a.pk3", {"MAPS/DUP.BSP"}}},
                   {"baseq3/maps/dup.bsp"},
                   "dup",
                   "baseq3/pak0.pk3",
                   {"mod/a.pk3|MAPS/DUP.BSP loaded", "baseq3/maps/dup.bsp",
                    "baseq3/pak1.pk3|maps/dup.bsp", "baseq3/pak0.pk3|maps/dup.bsp listed"}},
        OriginCase{"the mod's loose file before the mod's archive",
                   {{"mod/zz.pk3", {"maps/m.bsp"}}},
                   {"mod/maps/m.bsp"},
                   "m",
                   "mod/zz.pk3",
                   {"mod/maps/m.bsp loaded", "mod/zz.pk3|maps/m.bsp listed"}},
        // Names are compared as the game compares them: letters as capitals, so "_" comes after
        // every letter, and "." before the digits.
        OriginCase{"archive names ordered without regard to case, letters taken as capitals",
                   {{"baseq3/pak1.pk3", {"maps/m.bsp"}},
                    {"baseq3/Pak10.pk3", {"maps/m.bsp"}},
                    {"baseq3/paka.pk3", {"maps/m.bsp"}},
                    {"baseq3/pak_b.pk3", {"maps/m.bsp"}}},
                   {},
                   "m",
                   "baseq3/Pak10.pk3",
                   {"baseq3/pak_b.pk3|maps/m.bsp loaded", "baseq3/paka.pk3|maps/m.bsp",
                    "baseq3/Pak10.pk3|maps/m.bsp listed", "baseq3/pak1.pk3|maps/m.bsp"}},
        OriginCase{
            "of two entries of one archive, the later one in its directory",
            {{"baseq3/pak0.pk3", {"maps/twice.bsp", "maps/other.bsp", "MAPS/Twice.bsp"}}},
            {},
            "twice",
            "baseq3/pak0.pk3",
            {"baseq3/pak0.pk3|MAPS/Twice.bsp loaded", "baseq3/pak0.pk3|maps/twice.bsp listed"}},
        OriginCase{"a loose file only by its exact name",
                   {{"baseq3/pak0.pk3", {"maps/Loose.bsp"}}},
                   {"mod/maps/loose.bsp"},
                   "Loose",
                   "baseq3/pak0.pk3",
                   {"baseq3/pak0.pk3|maps/Loose.bsp loaded listed"}},
        OriginCase{"a loose file of exactly the name first",
                   {{"baseq3/pak0.pk3", {"maps/Loose.bsp"}}},
                   {"mod/maps/loose.bsp"},
                   "loose",
                   "mod/maps/loose.bsp",
                   {"mod/maps/loose.bsp loaded listed", "baseq3/pak0.pk3|maps/Loose.bsp"}},
        OriginCase{"a loose file whose ending is in capitals is not opened by the name",
                   {{"baseq3/pak0.pk3", {"maps/caps.bsp"}}},
                   {"mod/maps/caps.BSP"},
                   "caps",
                   "mod/maps/caps.BSP",
                   {"mod/maps/caps.BSP listed", "baseq3/pak0.pk3|maps/caps.bsp loaded"}}));

TEST(MapOrigins, AnArchiveThatCannotBeReadAgainIsNamedWithItsReason) {
    const GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/m.bsp"});
    MapListing listing;
    listFolderMaps(game.path(), game.path(), "baseq3", listing);
    ASSERT_EQ(listing.names, QStringList({"m"}));
    // Overwriting the archive after it was listed makes the listing out of date, so the search
    // meets the damage only when it opens the file again.
    game.write("baseq3/pak0.pk3", "no longer an archive");
    const std::vector<MapOrigin> origins =
        findMapOrigins(listing.sources, "m", listing.origins[0], {0});
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0].file, game.pathOf("baseq3/pak0.pk3"));
    EXPECT_FALSE(origins[0].problem.isEmpty());
    EXPECT_FALSE(origins[0].loaded);
}

// An empty listing has no sources, so even index 0 lies outside it, as do -1 and 7.
TEST(MapOrigins, SourcesOutsideTheListingAreIgnored) {
    const MapListing listing;
    EXPECT_TRUE(findMapOrigins(listing.sources, "m", 0, {0, -1, 7}).empty());
}

// The results are compared for equality and not by sign, so the function must return exactly -1 or
// 0 for these pairs.
TEST(ArchiveNameOrder, FollowsTheGamesComparison) {
    struct Pair {
        const char* a;
        const char* b;
        int order;
    };
    // "z" counts as "Z" (0x5A) and so comes before "_" (0x5F). "é" comes before "a", as it does
    // when its first UTF-8 byte 0xC3 is taken as a signed char, -61 against 65.
    for (const Pair& p :
         {Pair{"pak0.pk3", "pak1.pk3", -1}, Pair{"PAK0.pk3", "pak0.PK3", 0},
          Pair{"pak1.pk3", "pak10.pk3", -1}, Pair{"pakz.pk3", "pak_.pk3", -1},
          Pair{"a\\b.pk3", "a/b.pk3", 0}, Pair{"\u00e9.pk3", "a.pk3", -1}, Pair{"pak", "pak0", -1}})
        EXPECT_EQ(compareArchiveNames(QString::fromUtf8(p.a), QString::fromUtf8(p.b)), p.order)
            << p.a << " vs " << p.b;
}

// "é" and "É" stay different, so a case-insensitive QString comparison could not replace this
// function.
TEST(SameMapForArchives, IgnoresTheCaseOfPlainLettersOnly) {
    EXPECT_TRUE(sameMapForArchives(u"Q3DM17", u"q3dm17"));
    EXPECT_TRUE(sameMapForArchives(u"df/Run", u"DF/run"));
    EXPECT_FALSE(sameMapForArchives(u"q3dm1", u"q3dm17"));
    EXPECT_FALSE(sameMapForArchives(u"\u00e9t\u00e9", u"\u00c9t\u00e9"));
}

} // namespace

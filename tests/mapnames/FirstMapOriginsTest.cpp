/*
 * Checks how findFirstMapOrigins names the first places that hold a map without reading more
 * archives than it needs. Listed writes archives to disk, lists them with listFolderMaps and turns
 * the listing into the entries that the search takes. Each test passes a callback that hands out
 * one archive's places through placesIn, or nothing for an archive not at hand, then looks at the
 * origins, the total and what is still pending.
 */
#include "mapnames/FirstMapOrigins.h"

#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

// baseq3/p<n>.pk3 for n below count, each holding maps/m.bsp once, listed as Get lists them.
struct Listed {
    explicit Listed(int count) {
        // Padding to two digits makes name order the same as number order: p02 comes before p10,
        // where p2 would come after it.
        for (int i = 0; i < count; ++i)
            game.writeArchive(QStringLiteral("baseq3/p%1.pk3").arg(i, 2, 10, QChar(u'0')),
                              {"maps/m.bsp"});
        listFolderMaps(game.path(), game.path(), "baseq3", listing);
        // Names and origins run in parallel, so one index serves both.
        for (qsizetype i = 0; i < listing.names.size(); ++i)
            entries.push_back({listing.origins[i], listing.names[i] == "m"});
    }
    qint32 sourceOf(int archive) const {
        const QString path =
            game.pathOf(QStringLiteral("baseq3/p%1.pk3").arg(archive, 2, 10, QChar(u'0')));
        for (const qint32 source : listing.origins)
            if (listing.sources.pathOf(source) == path)
                return source;
        // No listed name came from that archive, so no source number can be given.
        return -1;
    }
    GameFolder game;
    MapListing listing;
    std::vector<ListedEntry> entries;
};

TEST(FirstMapOrigins, ReadOnlyTheFirstSourcesAndCountTheRestFromTheListing) {
    const Listed listed(30);
    int reads = 0;
    const FirstOrigins found =
        findFirstMapOrigins(listed.listing.sources, "m", listed.sourceOf(28), listed.entries, 5,
                            [&](qint32 source, qsizetype keep) -> std::optional<SourcePlaces> {
                                ++reads;
                                return placesIn(listed.listing.sources, source, "m", keep);
                            });
    // Places run from the last archive back, so a limit of 5 reads p29 down to p24. The total of
    // 30 can then only come from the listed entries.
    EXPECT_EQ(reads, 6) << "five places and one more, which tells that more follow";
    EXPECT_EQ(found.total, 30);
    EXPECT_FALSE(found.complete);
    ASSERT_EQ(found.origins.size(), 5u);
    EXPECT_EQ(found.origins[0].file, listed.game.pathOf("baseq3/p29.pk3"));
    EXPECT_TRUE(found.origins[0].loaded);
    EXPECT_TRUE(found.origins[1].listed) << "p28 holds the entry asked about";
    EXPECT_TRUE(found.beyond.empty());
}

TEST(FirstMapOrigins, AnArchiveNotAtHandEndsThePlacesKnownAndIsNamed) {
    const Listed listed(3);
    // The search goes p02, p01, p00. Refusing p01 leaves one known place and p00 unasked, while
    // the total stays 3.
    const qint32 notYet = listed.sourceOf(1);
    const FirstOrigins found =
        findFirstMapOrigins(listed.listing.sources, "m", listed.sourceOf(0), listed.entries, 5,
                            [&](qint32 source, qsizetype keep) -> std::optional<SourcePlaces> {
                                if (source == notYet)
                                    return std::nullopt;
                                return placesIn(listed.listing.sources, source, "m", keep);
                            });
    EXPECT_EQ(found.pending, listed.game.pathOf("baseq3/p01.pk3"));
    EXPECT_FALSE(found.complete);
    EXPECT_EQ(found.total, 3);
    ASSERT_EQ(found.origins.size(), 1u);
    EXPECT_EQ(found.origins[0].file, listed.game.pathOf("baseq3/p02.pk3"));
    EXPECT_TRUE(found.origins[0].loaded);
    EXPECT_TRUE(found.beyond.empty()) << "nothing past an archive not read is named";
}

} // namespace

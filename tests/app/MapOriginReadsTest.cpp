// What map tips read again of an archive: kept while the file is unchanged, and a large archive
// read off the asking thread.
#include "app/MapOriginReads.h"

#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Long after any file of the test was written: every archive read is settled.
timespec later() {
    return timespec{4'000'000'000, 0};
}

QStringList entriesOf(const SourcePlaces& places) {
    QStringList entries;
    for (const SourcePlace& place : places.first)
        entries << place.origin.entry;
    return entries;
}

TEST(MapOriginReads, AnUnchangedArchiveIsReadOnceAndAChangedOneAgain) {
    const GameFolder game;
    const QString path = game.write("baseq3/a.pk3", zipBytes({{"maps/m.bsp"}, {"MAPS/M.BSP"}}));
    MapOriginReads reads(later);
    for (int ask = 0; ask < 3; ++ask) {
        const std::optional<SourcePlaces> places =
            reads.placesIn(path, "m", 6, QDeadlineTimer::Forever);
        ASSERT_TRUE(places);
        EXPECT_EQ(entriesOf(*places), QStringList({"MAPS/M.BSP", "maps/m.bsp"}));
    }
    EXPECT_EQ(reads.archivesRead(), 1u);
    // Another name of the same archive is another question.
    ASSERT_TRUE(reads.placesIn(path, "x", 6, QDeadlineTimer::Forever));
    EXPECT_EQ(reads.archivesRead(), 2u);

    game.write("baseq3/a.pk3", zipBytes({{"maps/m.bsp"}}));
    const std::optional<SourcePlaces> changed =
        reads.placesIn(path, "m", 6, QDeadlineTimer::Forever);
    ASSERT_TRUE(changed);
    EXPECT_EQ(entriesOf(*changed), QStringList({"maps/m.bsp"}));
    EXPECT_EQ(reads.archivesRead(), 3u);
}

TEST(MapOriginReads, AnArchiveWrittenJustNowIsReadAgainAtEachAsk) {
    const GameFolder game;
    const QString path = game.write("baseq3/a.pk3", zipBytes({{"maps/m.bsp"}}));
    MapOriginReads reads;
    for (int ask = 0; ask < 2; ++ask)
        ASSERT_TRUE(reads.placesIn(path, "m", 6, QDeadlineTimer::Forever));
    EXPECT_EQ(reads.archivesRead(), 2u);
}

TEST(MapOriginReads, ALargeArchiveIsReadElsewhereAndGivenOnceRead) {
    const GameFolder game;
    // Past the size read at once: many other entries with long names, and the map among them.
    std::vector<RawEntry> entries;
    const QByteArray padding(200, 'x');
    while (entries.size() * (2 * std::size_t(padding.size()) + 100) <
           std::size_t(MapOriginReads::largestReadAtOnce))
        entries.push_back({"textures/" + padding + QByteArray::number(qulonglong(entries.size()))});
    entries.insert(entries.begin() + qsizetype(entries.size() / 2), RawEntry{"maps/Big.bsp"});
    const QString path = game.write("baseq3/big.pk3", zipBytes(entries));
    ASSERT_GT(QFileInfo(path).size(), MapOriginReads::largestReadAtOnce);
    MapOriginReads reads(later);
    const std::optional<SourcePlaces> places =
        reads.placesIn(path, "big", 6, QDeadlineTimer::Forever);
    ASSERT_TRUE(places);
    EXPECT_EQ(entriesOf(*places), QStringList({"maps/Big.bsp"}));
    EXPECT_FALSE(places->firstExact) << "Big is not big";
    EXPECT_EQ(reads.archivesRead(), 1u);
    ASSERT_TRUE(reads.placesIn(path, "big", 6, QDeadlineTimer(0)))
        << "kept once read, and given without waiting";
    EXPECT_EQ(reads.archivesRead(), 1u);
}

} // namespace

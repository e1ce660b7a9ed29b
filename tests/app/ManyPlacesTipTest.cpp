// The tip of a map that many places hold: the first few in the game's search order, the rest
// counted, and the copy the game loads and the entry asked about named wherever they are.
#include "support/FormFixture.h"
#include "support/RawZip.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString loads = QStringLiteral("  \u2190 the game loads this one");
const QString thisEntry = QStringLiteral("  \u2190 this entry");

struct ManyCase {
    const char* behaviour;
    int archives;      // baseq3/p0.pk3 … each holding maps/m.bsp once
    int entriesInLast; // maps/m.bsp this many times in the last archive by name instead
    int listedFrom;    // the archive of the entry asked about
    std::function<void(GameFolder&)> afterGet;
    // The tip's lines after the first, "p<n>" standing for that archive's place.
    QStringList expected;
};

void PrintTo(const ManyCase& c, std::ostream* out) {
    *out << c.behaviour;
}

class ManyPlacesTip : public FormFixture, public testing::WithParamInterface<ManyCase> {};

TEST_P(ManyPlacesTip, NamesTheFirstPlacesAndCountsTheRest) {
    const ManyCase& c = GetParam();
    for (int i = 0; i < c.archives; ++i) {
        const int times = i == c.archives - 1 ? c.entriesInLast : 1;
        game.write(QStringLiteral("baseq3/p%1.pk3").arg(i),
                   zipBytes(std::vector<RawEntry>(std::size_t(times), RawEntry{"maps/m.bsp"})));
    }
    build();
    selectMod("baseq3");
    form->GetButtonClick();
    if (c.afterGet)
        c.afterGet(game);
    // The entry of m listed from that archive.
    const QString from = game.pathOf(QStringLiteral("baseq3/p%1.pk3").arg(c.listedFrom));
    int row = -1;
    for (int i = 1; i < form->maps.MapBox.count() && row < 0; ++i)
        if (form->maps.MapBox.item(i) == "m" && form->maps.mapSource(i) == from)
            row = i;
    ASSERT_GT(row, 0);
    const QString tip = form->maps.mapOrigin(row);
    QStringList lines = tip.split(u'\n');
    const QString header = lines.takeFirst();
    const int total = c.archives - 1 + c.entriesInLast;
    EXPECT_EQ(header, QStringLiteral("Found %1 times, in the order the game searches:")
                          .arg(QLocale(QLocale::English).toString(total)));
    // "p<n>" stands for that archive's place; "p<n> unreadable" for its line naming why it could
    // not be read again.
    ASSERT_EQ(lines.size(), c.expected.size()) << tip.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString expected = c.expected[i];
        const bool unreadable = expected.endsWith(QStringLiteral(" unreadable"));
        for (int n = c.archives - 1; n >= 0; --n)
            expected.replace(QStringLiteral("p%1").arg(n),
                             game.pathOf(QStringLiteral("baseq3/p%1.pk3").arg(n)) +
                                 (unreadable ? QString() : QStringLiteral(": maps/m.bsp")));
        if (unreadable)
            EXPECT_TRUE(lines[i].startsWith(expected.chopped(11) +
                                            QStringLiteral(" (could not be read again: ")))
                << lines[i].toStdString();
        else
            EXPECT_EQ(lines[i], expected);
    }
}

// Archives that can no longer be read stand first: the game loads the first it can open.
void breakTheFirstFive(GameFolder& game) {
    for (int i = 6; i >= 2; --i)
        game.write(QStringLiteral("baseq3/p%1.pk3").arg(i), "no longer an archive");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManyPlacesTip,
    testing::Values(ManyCase{"six places are all named",
                             6,
                             1,
                             2,
                             {},
                             {"p5" + loads, "p4", "p3", "p2" + thisEntry, "p1", "p0"}},
                    ManyCase{"past six, the first five and the count",
                             7,
                             1,
                             3,
                             {},
                             {"p6" + loads, "p5", "p4", "p3" + thisEntry, "p2",
                              "\u2026 and 2 more places"}},
                    ManyCase{"the entry asked about past the first five is named after the count",
                             7,
                             1,
                             0,
                             {},
                             {"p6" + loads, "p5", "p4", "p3", "p2",
                              "\u2026 and 2 more places, among them:", "p0" + thisEntry}},
                    ManyCase{"one archive holding the map a thousand times",
                             1,
                             1000,
                             0,
                             {},
                             {"p0" + loads + ", this entry", "p0" + thisEntry, "p0" + thisEntry,
                              "p0" + thisEntry, "p0" + thisEntry, "\u2026 and 995 more places"}},
                    ManyCase{"the copy loaded past the first five is named after the count",
                             7,
                             1,
                             1,
                             breakTheFirstFive,
                             {"p6 unreadable", "p5 unreadable", "p4 unreadable", "p3 unreadable",
                              "p2 unreadable", "\u2026 and 2 more places, among them:",
                              "p1" + loads + ", this entry"}}));

class ManyArchivesTip : public FormFixture {};

TEST_F(ManyArchivesTip, ReadsOnlyTheArchivesItNames) {
    for (int i = 0; i < 40; ++i)
        game.write(QStringLiteral("baseq3/p%1.pk3").arg(i, 2, 10, QChar(u'0')),
                   zipBytes({RawEntry{"maps/m.bsp"}}));
    build();
    selectMod("baseq3");
    form->GetButtonClick();
    const QString own = game.pathOf("baseq3/p20.pk3");
    int row = -1;
    for (int i = 1; i < form->maps.MapBox.count(); ++i)
        if (form->maps.mapSource(i) == own)
            row = i;
    ASSERT_GT(row, 0);
    const std::size_t before = form->maps.originReads.archivesRead();
    const QString tip = form->maps.mapOrigin(row);
    // The first places, the one after them that tells whether more are named, and the entry's own.
    EXPECT_EQ(form->maps.originReads.archivesRead() - before,
              std::size_t(MapChoice::placesShown + 2));
    EXPECT_TRUE(tip.startsWith("Found 40 times, in the order the game searches:\n" +
                               game.pathOf("baseq3/p39.pk3") + ": maps/m.bsp" + loads + "\n"))
        << tip.toStdString();
    EXPECT_TRUE(
        tip.endsWith("\u2026 and 35 more places, among them:\n" + own + ": maps/m.bsp" + thisEntry))
        << tip.toStdString();
}

} // namespace

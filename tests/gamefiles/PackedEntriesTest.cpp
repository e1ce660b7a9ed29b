/*
 * Checks the round trip between EntryPacker, which writes entries into one byte string, and
 * PackedEntries::forEach, which reads them back. The helpers packed and unpacked wrap the two
 * sides and turn a refusal into nullopt. Both sides must be given the same stem, since the reader
 * puts back what the packer left out of the names. The packings table serves the round trip, and
 * its third row is also cut and altered to test damaged bytes.
 */
#include "gamefiles/PackedEntries.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// GoogleTest finds this function through the type of its argument, so it stands outside the
// unnamed namespace. An entry with a location is marked by "@", as in "4:levelshots/q3dm10.jpg@".
void PrintTo(const StoredEntry& e, std::ostream* out) {
    *out << e.index << ':' << e.name.toStdString() << (e.location ? "@" : "");
}

namespace {

// The stem the entries are packed with: what most of their names begin with below their folder.
const QByteArray stem = "q3dm1";

std::optional<QByteArray> packed(const std::vector<StoredEntry>& entries,
                                 QByteArrayView with = stem) {
    EntryPacker packer({}, with);
    for (const StoredEntry& e : entries)
        packer.add(e.name, e.index, e.location);
    // Asked once after the last entry, so a refusal of an earlier one must still show here.
    if (packer.failed())
        return std::nullopt;
    return packer.take();
}

std::optional<std::vector<StoredEntry>> unpacked(QByteArrayView bytes, QByteArrayView with = stem) {
    std::vector<StoredEntry> entries;
    // Entries collected before the reader gives up are dropped, so a caller gets the whole packing
    // or nothing.
    if (!PackedEntries::forEach(bytes, with,
                                [&](StoredEntry&& e) { entries.push_back(std::move(e)); }))
        return std::nullopt;
    return entries;
}

const EntryLocation deflated{1234, 50, 4096, 0xDEADBEEF, true};
// Both sizes must be equal in an entry that is not deflated: they are packed as one number, and
// differing ones could not come back.
const EntryLocation stored{0, 7, 7, 1, false};
// The sizes differ by one, so a mix-up of the two would show even at the upper end of 32 bits.
const EntryLocation largest{0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, true};

// Indexes must rise within a row. Those from 4,000,000,000 on are beyond a signed 32-bit number,
// so a narrower index anywhere on the way would fail the comparison.
const std::vector<std::vector<StoredEntry>> packings = {
    {},
    {{"levelshots/q3dm1.jpg", 0, deflated}},
    // Names that share a start, with and without a common folder; indexes with gaps.
    {{"levelshots/q3dm1.jpg", 3, deflated},
     {"levelshots/q3dm10.jpg", 4, stored},
     {"levelshots/q3dm10.tga", 9, std::nullopt},
     {"scripts/q3dm10.arena", 10, largest},
     {"scripts/", 11, std::nullopt},
     {"LevelShots\\Q3DM1.TGA", 4'000'000'000, stored},
     {"levelshot", 4'000'000'001, std::nullopt}},
    // Bytes of any value, and the longest name an archive holds.
    {{QByteArray("scripts/\0\xff\x80", 11), 0, std::nullopt},
     {QByteArray(0xFFFF, 'n'), 1, deflated}},
};

TEST(PackedEntries, GiveBackEveryEntryAsItWasPacked) {
    for (const std::vector<StoredEntry>& entries : packings) {
        const std::optional<QByteArray> bytes = packed(entries);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(PackedEntries::isWhole(*bytes, stem.size()));
        EXPECT_EQ(unpacked(*bytes), entries);
        // Packed without a stem they read back the same, and read with another they do not.
        EXPECT_EQ(unpacked(*packed(entries, {}), {}), entries);
        // Another stem can only change names that contain the first one, so rows that begin
        // otherwise, or are empty, are left out.
        if (!entries.empty() && entries.front().name.contains(stem)) {
            EXPECT_NE(unpacked(*bytes, "q3dm2"), entries);
        }
    }
    // The stem is not repeated; a stored entry's sizes are one number.
    const std::vector<StoredEntry> usual = {{"levelshots/q3dm1.jpg", 2, stored}};
    EXPECT_EQ(packed(usual, {})->size() - packed(usual)->size(), stem.size());
    // The name is 20 bytes long, and 15 without its stem. The whole entry, with index and
    // location, takes less than that, so more than the stem must be shortened.
    EXPECT_EQ(packed(usual)->size(), 14);
}

// Only the last ending of the file name is cut off, a dot in a folder's name does not count, and a
// name that is nothing but an ending stays whole.
TEST(PackedEntries, TakeTheStemOfAnArchivesFileName) {
    const struct {
        QString path;
        QByteArray stem;
    } cases[] = {
        {"/game/mod/map-q3dm1.pk3", "map-q3dm1"},
        {"a.b.PK3", "a.b"},
        {"noextension", "noextension"},
        {".pk3", ".pk3"},
        {"/x.y/zz", "zz"},
        {u"/g/\u00e9t\u00e9.pk3"_qs, "\xc3\xa9t\xc3\xa9"},
        {u"\U0001F600.pk3"_qs, "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackedEntries::stemOf(c.path), c.stem) << c.path.toStdString();
        // The size is in UTF-8 bytes, not characters: the three letters of the accented name take
        // five bytes.
        EXPECT_EQ(PackedEntries::stemSizeOf(c.path), c.stem.size()) << c.path.toStdString();
        EXPECT_EQ(PackedEntries::stemOfBytes(c.path.toUtf8()), c.stem) << c.path.toStdString();
    }
}

TEST(PackedEntries, RefuseWhatNoDirectoryHolds) {
    // In turn: an empty name, a name of 65,536 bytes, which is one too long, a repeated index, a
    // falling index and a negative one.
    const std::vector<std::vector<StoredEntry>> refused = {
        {{"", 0, std::nullopt}},
        {{QByteArray(0x10000, 'n'), 0, std::nullopt}},
        {{"a", 5, std::nullopt}, {"b", 5, std::nullopt}},
        {{"a", 5, std::nullopt}, {"b", 4, std::nullopt}},
        {{"a", -1, std::nullopt}},
    };
    for (const std::vector<StoredEntry>& entries : refused)
        EXPECT_FALSE(packed(entries)) << ::testing::PrintToString(entries);
}

// Whatever the bytes, a packing is read whole or refused, and what it gives holds.
TEST(PackedEntries, ACutOrChangedPackingIsRefusedOrGivesWellFormedEntries) {
    const QByteArray good = *packed(packings[2]);
    auto check = [](QByteArrayView bytes) {
        const std::optional<std::vector<StoredEntry>> entries = unpacked(bytes);
        // isWhole and forEach must agree on all bytes, damaged ones included, so that either can
        // stand for the other's verdict.
        EXPECT_EQ(entries.has_value(), PackedEntries::isWhole(bytes, stem.size()));
        if (!entries)
            return;
        // Starts below zero because the first entry may have index 0.
        qint64 last = -1;
        for (const StoredEntry& e : *entries) {
            EXPECT_FALSE(e.name.isEmpty());
            EXPECT_LE(e.name.size(), 0xFFFF);
            EXPECT_GT(e.index, last);
            last = e.index;
            if (e.location && !e.location->deflated) {
                EXPECT_EQ(e.location->compressedSize, e.location->uncompressedSize);
            }
        }
    };
    int whole = 0;
    for (qsizetype size = 0; size < good.size(); ++size) {
        check(good.first(size));
        whole += PackedEntries::isWhole(good.first(size), stem.size());
        // A cut between entries leaves the entries before it.
        if (const auto entries = unpacked(good.first(size))) {
            EXPECT_EQ(*entries, std::vector(packings[2].begin(),
                                            packings[2].begin() + qsizetype(entries->size())));
        }
    }
    // The loop stops short of the full size, so the whole cuts are those leaving zero to six of
    // the seven entries: seven in all.
    EXPECT_EQ(whole, qsizetype(packings[2].size()));
    // A changed byte may still give a whole packing with other names or numbers, so only the form
    // of the entries is checked, not their content.
    for (qsizetype at = 0; at < good.size(); ++at)
        for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray bytes = good;
            bytes[at] = value;
            check(bytes);
        }
}

} // namespace

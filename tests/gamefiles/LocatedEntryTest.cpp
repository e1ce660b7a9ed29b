/*
 * Checks that an entry read straight from its location in an archive has the same bytes that
 * ZipReader gives, or is turned down. locatedEntries reads an archive's directory into entries
 * with locations, and readAt opens the file and passes one of them to LocatedEntry::read. The
 * refusal tests first read the directory of a good archive, then change the file or the location
 * so that the two disagree. A size above the limit must give TooLarge, a disagreement InDoubt.
 */
#include "gamefiles/LocatedEntry.h"

#include "base/Descriptor.h"
#include "gamefiles/ArchiveDirectory.h"
#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every entry below the empty folder: all of them, with their locations.
const std::vector<QByteArray> everything = {QByteArray()};

std::vector<StoredEntry> locatedEntries(const QString& path) {
    const ArchiveRead read = ArchiveDirectory::readPlain({{}, path}, everything);
    EXPECT_EQ(read.artState, ArtState::Read) << path.toStdString();
    std::vector<StoredEntry> entries;
    PackedEntries::forEach(read.art, PackedEntries::stemOf(path),
                           [&](StoredEntry&& e) { entries.push_back(std::move(e)); });
    return entries;
}

// The entry must have a location, as it is dereferenced unchecked. The file is opened anew on each
// call, so an archive rewritten between two calls is read in its new state.
LocatedEntry::Result readAt(const QString& path, const StoredEntry& entry, qint64 maxBytes) {
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    return LocatedEntry::read(file.fd, entry.name, *entry.location, maxBytes);
}

// The fixed seed gives the same bytes on every run, and bytes this random hardly shrink when
// deflated.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// One stored entry written by hand: a local extra field of extraSize bytes, and with descriptor
// the sizes and CRC-32 left out of the local header and written after the data instead.
QByteArray handWritten(const QByteArray& name, const QByteArray& data, qsizetype extraSize,
                       bool descriptor) {
    const quint32 crc = crc32Of(data);
    const auto size = quint32(data.size());
    // Flag value 8 is bit 3, which tells a reader that the CRC-32 and the sizes follow the data.
    const quint16 flags = descriptor ? 8 : 0;
    QByteArray out;
    // The fixed part of the local header takes 4 + 5 * 2 + 3 * 4 + 2 * 2 = 30 bytes, so the name
    // begins at offset 30. A test below patches single bytes by these offsets: flags at 6, method
    // at 8, CRC-32 at 14, uncompressed size at 22, name length at 26.
    put32(out, 0x04034b50);
    for (quint16 v : {quint16(20), flags, quint16(0), quint16(0), quint16(0)})
        put16(out, v);
    for (quint32 v : {descriptor ? 0 : crc, descriptor ? 0 : size, descriptor ? 0 : size})
        put32(out, v);
    put16(out, quint16(name.size()));
    put16(out, quint16(extraSize));
    out.append(name);
    // Fills the extra field with empty records of four bytes each: an identifier and a length of
    // zero. extraSize must be a multiple of four, or fewer bytes follow than the header declares;
    // 400 gives 100 records.
    for (qsizetype i = 0; i + 4 <= extraSize; i += 4) {
        put16(out, 0xCAFE);
        put16(out, 0);
    }
    out.append(data);
    if (descriptor) {
        put32(out, 0x08074b50);
        for (quint32 v : {crc, size, size})
            put32(out, v);
    }
    // Taken before the first byte of the directory is added, because the end record must point at
    // its start.
    const auto directoryAt = quint32(out.size());
    put32(out, 0x02014b50);
    for (quint16 v : {quint16(20), quint16(20), flags, quint16(0), quint16(0), quint16(0)})
        put16(out, v);
    // The directory holds the real values even when the local header has zeros, so the entry can
    // be located and checked either way.
    for (quint32 v : {crc, size, size})
        put32(out, v);
    // The extra length is zero here whatever extraSize is, so only the local header tells where
    // the data begins.
    for (quint16 v : {quint16(name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
        put16(out, v);
    put32(out, 0);
    put32(out, 0); // the local header's offset
    out.append(name);
    const auto directorySize = quint32(out.size()) - directoryAt;
    put32(out, 0x06054b50);
    // The two ones are the entry counts, for this disk and for the whole archive.
    for (quint16 v : {quint16(0), quint16(0), quint16(1), quint16(1)})
        put16(out, v);
    put32(out, directorySize);
    put32(out, directoryAt);
    put16(out, 0);
    return out;
}

TEST(LocatedEntry, ReadsEveryEntryAsLibzipReadsIt) {
    const GameFolder game;
    const QList<QPair<QString, QByteArray>> contents = {
        {"scripts/empty.arena", {}},
        {"scripts/one.arena", "x"},
        {"levelshots/plain.tga", QByteArray(5000, 'a')},
        {"levelshots/noise.jpg", noise(20000)},
        {"scripts/long.arena", QByteArray("{ map m longname \"A map\" }\n").repeated(8000)},
    };
    const QString filled = game.writeFilledArchive("filled.pk3", contents);
    const QString descriptor =
        game.write("descriptor.pk3", handWritten("scripts/d.arena", "{ map d }", 0, true));
    const QString longExtra =
        game.write("extra.pk3", handWritten("scripts/e.arena", "{ map e }", 400, false));
    bool deflated = false;
    for (const QString& path : {filled, descriptor, longExtra}) {
        ZipReader reader;
        reader.open(path);
        for (const StoredEntry& entry : locatedEntries(path)) {
            ASSERT_TRUE(entry.location) << entry.name.constData();
            deflated = deflated || entry.location->deflated;
            // The limit is 1,048,576 bytes, well above the largest content, which is 27 * 8000 =
            // 216,000 bytes.
            const LocatedEntry::Result read = readAt(path, entry, 1 << 20);
            EXPECT_EQ(read.outcome, LocatedEntry::Outcome::Read) << entry.name.constData();
            EXPECT_EQ(read.bytes, reader.readEntry(entry.index, entry.name, 1 << 20))
                << entry.name.constData();
        }
    }
    // Without this, the comparison could pass on stored entries alone and leave unpacking
    // untested.
    EXPECT_TRUE(deflated);
}

TEST(LocatedEntry, RefusesToUnpackMoreThanAskedFor) {
    const GameFolder game;
    const QString path = game.writeFilledArchive("a.pk3", {{"levelshots/a.tga", "12345"}});
    StoredEntry entry = locatedEntries(path).front();
    // The limit is inclusive: five bytes fit into five, and four is one too few.
    EXPECT_EQ(readAt(path, entry, 5).bytes, "12345");
    EXPECT_EQ(readAt(path, entry, 4).outcome, LocatedEntry::Outcome::TooLarge);
    // A size no memory holds is refused before anything is read.
    entry.location->uncompressedSize = 0xFFFFFFFF;
    EXPECT_EQ(readAt(path, entry, 1 << 20).outcome, LocatedEntry::Outcome::TooLarge);
}

// Whatever disagrees with what the directory said is left to libzip: the archive changed since,
// or was never what it claims.
TEST(LocatedEntry, LeavesToLibzipAnEntryWhoseLocalHeaderOrBytesDisagree) {
    const QByteArray name = "scripts/a.arena";
    const QByteArray data = QByteArray("{ map a longname A }\n").repeated(50);
    const QByteArray good = handWritten(name, data, 0, false);
    // The archive has no extra field, so the data follows the name directly: 30 + 15 = 45.
    const qsizetype dataAt = 30 + name.size();
    // Replaces one byte and keeps the length, so each such archive differs from the good one in a
    // single place.
    auto changed = [&](qsizetype at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        // Alters the location taken from the good archive. It is empty where the file's bytes
        // differ instead, and must be tested before the call, as calling an empty std::function
        // throws.
        std::function<void(EntryLocation&)> claim;
    } cases[] = {
        {"another signature", changed(3, 5), {}},
        {"another name", changed(30, 'S'), {}},
        {"encrypted", changed(6, 1), {}},
        {"another method", changed(8, 8), {}},
        {"another CRC-32", changed(14, char(good[14] ^ 1)), {}},
        {"another size", changed(22, char(good[22] ^ 1)), {}},
        {"another name length", changed(26, char(name.size() + 1)), {}},
        {"a changed byte of the data", changed(dataAt + 10, '!'), {}},
        {"cut inside the data", good.first(dataAt + 100), {}},
        {"said to be deflated", good, [](EntryLocation& at) { at.deflated = true; }},
        {"a local header elsewhere", good, [](EntryLocation& at) { at.localHeader = 1; }},
        {"a header past the end", good, [](EntryLocation& at) { at.localHeader = 1 << 30; }},
        {"a stream far larger than its bytes", good,
         [](EntryLocation& at) {
             // Claims 2,147,483,647 packed bytes in a file that holds little more than a thousand.
             at.deflated = true;
             at.compressedSize = 0x7FFFFFFF;
         }},
    };
    const GameFolder game;
    const QString path = game.write("a.pk3", good);
    const StoredEntry entry = locatedEntries(path).front();
    // Shows that the unchanged archive reads well, so a refusal below can only come from the
    // change made in its case.
    ASSERT_EQ(readAt(path, entry, 1 << 20).bytes, data);
    for (const auto& c : cases) {
        game.write("a.pk3", c.bytes);
        // Works on a copy, so that one case's claim does not carry over into the next.
        StoredEntry claimed = entry;
        if (c.claim)
            c.claim(*claimed.location);
        const LocatedEntry::Result read = readAt(path, claimed, 1 << 20);
        EXPECT_EQ(read.outcome, LocatedEntry::Outcome::InDoubt) << c.what;
        // A refusal must hand out no bytes, not even those read before the mismatch was noticed.
        EXPECT_TRUE(read.bytes.isEmpty()) << c.what;
    }
}

} // namespace

// Any bytes given as a game folder's map name index either are refused whole or give folders that
// the index's writer writes back exactly: nothing is taken that the program could not have written.
// The same bytes read as an archive's art record give entries that packed again give them back.
#include "FuzzInput.h"
#include "gamefiles/PackedEntries.h"
#include "mapnames/MapNameIndex.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

// What the seeds were written for.
const QString gameFolder = QStringLiteral("/game/");
const QString lister = QStringLiteral("libzip 1.9.2");

void check(const QByteArray& bytes) {
    const std::optional<MapNameCache::Folders> folders =
        MapNameIndex::decode(bytes, gameFolder, lister);
    if (!folders)
        return;
    const QByteArray written = MapNameIndex::encode(*folders, gameFolder, lister);
    const std::optional<MapNameCache::Folders> back =
        MapNameIndex::decode(written, gameFolder, lister);
    FUZZ_CHECK(back);
    FUZZ_CHECK(*back == *folders);
    FUZZ_CHECK(!MapNameIndex::decode(bytes, gameFolder + u'x', lister));
    FUZZ_CHECK(!MapNameIndex::decode(bytes, gameFolder, lister + u'x'));
}

// The bytes with the checksum their contents need: most inputs fail it, and sealed the same
// bytes reach the reader of what an index holds.
QByteArray sealed(QByteArray bytes) {
    const auto* body = reinterpret_cast<const Bytef*>(bytes.constData() + 16);
    const auto sum = std::uint32_t(crc32(crc32(0, nullptr, 0), body, uInt(bytes.size() - 16)));
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = char(sum >> (8 * i));
    return bytes;
}

// What a record that is taken holds is what a packer writes for the same entries.
void checkArtRecord(const QByteArray& bytes) {
    // The archive the seed's record was written for.
    const QString archive = QStringLiteral("map01.pk3");
    const QByteArray stem = PackedEntries::stemOf(archive);
    MapNameCache::Art art;
    qsizetype end = 0;
    if (!MapNameCache::Folder::readArtRecord(bytes, 0, archive, art, end))
        return;
    FUZZ_CHECK(end <= bytes.size());
    std::vector<StoredEntry> entries;
    FUZZ_CHECK(PackedEntries::forEach(art.packed, stem,
                                      [&](StoredEntry&& e) { entries.push_back(std::move(e)); }));
    EntryPacker packer({}, stem);
    for (const StoredEntry& e : entries)
        packer.add(e.name, e.index, e.location);
    FUZZ_CHECK(!packer.failed());
    const QByteArray again = packer.take();
    std::vector<StoredEntry> back;
    FUZZ_CHECK(PackedEntries::forEach(again, stem,
                                      [&](StoredEntry&& e) { back.push_back(std::move(e)); }));
    FUZZ_CHECK(back == entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    check(bytes);
    checkArtRecord(bytes);
    if (size >= 16)
        check(sealed(bytes));
    return 0;
}

// Any bytes given as a game folder's map name index either are refused whole or give folders that
// the index's writer writes back exactly: nothing is taken that the program could not have written.
#include "FuzzInput.h"
#include "mapnames/MapNameIndex.h"

#include <cstdio>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    check(bytes);
    if (size >= 16)
        check(sealed(bytes));
    return 0;
}

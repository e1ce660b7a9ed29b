// Any bytes read from the central directory without libzip either are left to libzip or list
// exactly the map entries libzip lists; never an archive libzip refuses.
#include "FuzzInput.h"
#include "gamefiles/ZipDirectory.h"
#include "gamefiles/ZipReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<QStringList> quick = ZipDirectory::mapEntries(
        size, [&](std::uint64_t offset, std::size_t length, unsigned char* into) {
            if (offset > size || length > size - offset)
                return false;
            std::memcpy(into, data + offset, length);
            return true;
        });
    if (!quick)
        return 0;
    const QString path = writeScratchFile(QStringLiteral("input.pk3"), bytesOf(data, size));
    ZipReader reader;
    try {
        reader.open(path);
    } catch (const ArchiveError&) {
        FUZZ_CHECK(!"listed an archive libzip refuses");
    }
    FUZZ_CHECK(reader.mapEntries() == *quick);
    // The stored names are read from the same directory, one for each entry libzip lists.
    const std::optional<std::vector<QByteArray>> stored = ZipDirectory::storedNames(
        size, [&](std::uint64_t offset, std::size_t length, unsigned char* into) {
            if (offset > size || length > size - offset)
                return false;
            std::memcpy(into, data + offset, length);
            return true;
        });
    FUZZ_CHECK(stored && qsizetype(stored->size()) == reader.entryNames().size());
    return 0;
}

// A pk3 downloaded from anywhere: any bytes either list or are refused with the archive's error,
// through our file source and libzip together.
#include "FuzzInput.h"
#include "gamefiles/ZipReader.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = writeScratchFile(QStringLiteral("input.pk3"), bytesOf(data, size));
    ZipReader reader;
    try {
        reader.open(path);
        for (const QString& entry : reader.mapEntries())
            FUZZ_CHECK(entry.endsWith(QStringLiteral(".bsp"), Qt::CaseInsensitive));
    } catch (const ArchiveError& e) {
        FUZZ_CHECK(e.path() == path);
    }
    return 0;
}

// Any bytes read from the central directory without libzip either are left to libzip or list
// exactly the map entries libzip lists, handing over each entry with the name and sizes libzip
// reads; never an archive libzip refuses.
#include "FuzzInput.h"
#include "gamefiles/ZipDirectory.h"
#include "gamefiles/ZipReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zip.h>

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
    // The same directory read once more, every entry handed over: one for each entry libzip
    // lists, with its stored name and what the directory says of its bytes.
    std::vector<ZipDirectory::Entry> entries;
    std::vector<QByteArray> names;
    const std::optional<ZipDirectory::Walk> walked = ZipDirectory::walk(
        size,
        [&](std::uint64_t offset, std::size_t length, unsigned char* into) {
            if (offset > size || length > size - offset)
                return false;
            std::memcpy(into, data + offset, length);
            return true;
        },
        [&](const ZipDirectory::Entry& e) {
            entries.push_back(e);
            names.push_back(e.name.toByteArray());
        });
    FUZZ_CHECK(walked && walked->mapEntries == quick);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    FUZZ_CHECK(archive);
    FUZZ_CHECK(zip_get_num_entries(archive, 0) == zip_int64_t(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        FUZZ_CHECK(zip_stat_index(archive, i, ZIP_FL_UNCHANGED, &st) == 0);
        const char* raw = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
        FUZZ_CHECK(raw && names[i] == QByteArrayView(raw));
        FUZZ_CHECK(entries[i].index == i && st.crc == entries[i].crc &&
                   st.size == entries[i].uncompressedSize &&
                   st.comp_size == entries[i].compressedSize &&
                   st.comp_method == entries[i].method);
    }
    zip_discard(archive);
    return 0;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Lists the map entries of a plain ZIP archive straight from its central directory, without
// libzip: libzip converts every entry's date with mktime(), which holds a process-wide lock, so
// archives read through it cannot be spread over the cores.
//
// Only archives this reader fully understands are listed: one end record where libzip looks for
// it, no ZIP64, one disk, a directory before the end record whose every header and extra field
// is well formed and whose names decode without doubt. For those the list is exactly what
// ZipReader::open and ZipReader::mapEntries give. Anything else, including every archive libzip
// would refuse, gives nothing, and the caller asks ZipReader, which then lists the archive or
// reports libzip's reason.
namespace ZipDirectory {

// Reads length bytes at offset of the archive into into; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t length, unsigned char* into)>;

// One entry as the directory stores it, with what it says of the entry's bytes: enough to read
// them again without reading the directory.
struct Entry {
    QByteArrayView name; // undecoded; valid only while the entry is handed over
    std::uint32_t index; // its place in the directory
    std::uint16_t flags;
    std::uint16_t method;
    std::uint32_t crc;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
    std::uint32_t localHeader; // the offset of its local header
};
using Visit = std::function<void(const Entry&)>;

// What one pass over a directory gives besides the entries it hands over.
struct Walk {
    // The names of the entries ending in ".bsp" in any letter case, in directory order, decoded
    // as libzip decodes them; nothing when some entry must be left to libzip for that.
    std::optional<QStringList> mapEntries;
};

// Reads the directory of the archive of size bytes once, handing every entry to visit in
// directory order; nothing when the archive must be left to libzip even for its stored names (its
// end record, directory or a header is not one this reader is sure of), whatever was handed over
// before. Without visit the pass ends at the first entry that leaves the map entries to libzip;
// without mapEntries it gives none.
std::optional<Walk> walk(std::uint64_t size, const ReadAt& readAt, const Visit& visit,
                         bool mapEntries = true);
std::optional<Walk> walk(int fd, std::uint64_t size, const Visit& visit, bool mapEntries = true);

// The names of the entries ending in ".bsp" in any letter case, in directory order, of the
// archive of size bytes read through readAt; nothing when the archive must be left to libzip.
std::optional<QStringList> mapEntries(std::uint64_t size, const ReadAt& readAt);

// The same for the open file fd of size bytes, read with pread.
std::optional<QStringList> mapEntries(int fd, std::uint64_t size);

// The name of every entry as the archive stores it, undecoded, in directory order: the bytes the
// game compares when it looks for a file in the archive. Read from a plain archive as mapEntries
// reads it, here whatever its names' encoding and extra fields; nothing for any other.
std::optional<std::vector<QByteArray>> storedNames(std::uint64_t size, const ReadAt& readAt);
std::optional<std::vector<QByteArray>> storedNames(int fd, std::uint64_t size);

} // namespace ZipDirectory

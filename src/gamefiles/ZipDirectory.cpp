#include "gamefiles/ZipDirectory.h"

#include "base/Characters.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace ZipDirectory {

namespace {

constexpr std::size_t endRecordSize = 22;
constexpr std::size_t locatorSize =
    20; // the ZIP64 end record's locator, just before the end record
constexpr std::size_t headerSize = 46;
// How much of the file's end libzip reads to look for the end record: the record, the longest
// comment and room for a ZIP64 locator.
constexpr std::size_t tailSize = 0xFFFF + endRecordSize + locatorSize;

// A pk3 of 100,000 entries has a directory of about 6 MiB.
constexpr std::uint64_t largestDirectory = 64 << 20;
constexpr std::size_t keptBuffer = 1 << 20;

constexpr unsigned char endMagic[4] = {'P', 'K', 5, 6};
constexpr unsigned char locatorMagic[4] = {'P', 'K', 6, 7};
constexpr unsigned char headerMagic[4] = {'P', 'K', 1, 2};

constexpr std::uint16_t utf8Flag = 0x0800;
constexpr std::uint16_t aesMethod = 99;
constexpr std::uint16_t unicodePathField = 0x7075;
constexpr std::uint32_t zip64Marker = 0xFFFFFFFF;

std::uint16_t get16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The code points of bytes 0x80 to 0xFF in code page 437, as libzip converts them.
constexpr char16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

enum class Encoding { Ascii, Utf8, Other };

// libzip's guess: printable ASCII with tab, CR and LF is ASCII; sequences shaped like UTF-8
// (lead byte and continuation bytes, nothing more checked) make it UTF-8; anything else is not.
Encoding guessEncoding(const unsigned char* s, std::size_t length) {
    Encoding found = Encoding::Ascii;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = s[i];
        if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t')
            continue;
        found = Encoding::Utf8;
        std::size_t continuation = 0;
        if ((c & 0xE0) == 0xC0)
            continuation = 1;
        else if ((c & 0xF0) == 0xE0)
            continuation = 2;
        else if ((c & 0xF8) == 0xF0)
            continuation = 3;
        else
            return Encoding::Other;
        if (i + continuation >= length)
            return Encoding::Other;
        for (std::size_t j = 1; j <= continuation; ++j)
            if ((s[i + j] & 0xC0) != 0x80)
                return Encoding::Other;
        i += continuation;
    }
    return found;
}

bool endsWithBspIgnoringCase(const unsigned char* name, std::size_t length) {
    if (length < 4)
        return false;
    const unsigned char* tail = name + length - 4;
    auto lower = [](unsigned char c) { return asciiLowerByte(char(c)); };
    return tail[0] == '.' && lower(tail[1]) == 'b' && lower(tail[2]) == 's' &&
           lower(tail[3]) == 'p';
}

// The name as libzip's strict rule gives it; nothing when a byte would need code page 437's
// pictures for control characters, which are left to libzip.
std::optional<QString> decodeName(const unsigned char* name, std::size_t length, bool utf8) {
    const char* bytes = reinterpret_cast<const char*>(name);
    if (utf8)
        return QString::fromUtf8(bytes, qsizetype(length));
    if (guessEncoding(name, length) == Encoding::Ascii)
        return QString::fromLatin1(bytes, qsizetype(length));
    QString decoded(qsizetype(length), Qt::Uninitialized);
    QChar* out = decoded.data();
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = name[i];
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
        out[i] = c < 0x80 ? QChar(c) : QChar(cp437High[c - 0x80]);
    }
    return decoded;
}

// Whether the extra fields are a whole number of well-formed fields and none that would change
// the entry's name.
bool plainExtraFields(const unsigned char* p, std::size_t length) {
    while (length >= 4) {
        const std::uint16_t id = get16(p);
        const std::size_t size = get16(p + 2);
        if (size > length - 4 || id == unicodePathField)
            return false;
        p += 4 + size;
        length -= 4 + size;
    }
    return length == 0;
}

// Whether every entry of the directory up to here is one whose map name this reader decodes as
// libzip does; the walk goes on past the first that is not only for the stored names.
struct Decoding {
    QStringList names;
    bool plain = true;
};

// The checks of an entry that libzip would refuse, or whose name it would decode otherwise.
bool isPlainEntry(const unsigned char* p, const unsigned char* name, std::size_t nameLength,
                  std::size_t extraLength, std::size_t commentLength) {
    const std::uint16_t flags = get16(p + 8);
    const std::uint16_t method = get16(p + 10);
    const std::uint16_t disk = get16(p + 34);
    if (method == aesMethod || get32(p + 20) == zip64Marker || get32(p + 24) == zip64Marker ||
        get32(p + 42) == zip64Marker || disk != 0 || nameLength == 0)
        return false;
    const unsigned char* extra = name + nameLength;
    const unsigned char* comment = extra + extraLength;
    const bool utf8 = flags & utf8Flag;
    // libzip refuses an entry flagged UTF-8 whose name or comment is not; a NUL would end the
    // name early.
    return !std::memchr(name, 0, nameLength) &&
           !(utf8 && (guessEncoding(name, nameLength) == Encoding::Other ||
                      guessEncoding(comment, commentLength) == Encoding::Other)) &&
           plainExtraFields(extra, extraLength);
}

// One pass over a directory of count headers, which must fill exactly its bytes: the map entries
// decoded while every entry is plain, and each entry handed to visit. Without visit the pass ends
// at the first entry that is not plain, since only the map entries are wanted.
std::optional<Walk> walkDirectory(const unsigned char* p, std::size_t size, std::size_t count,
                                  const Visit& visit, bool mapEntries) {
    Decoding decoding;
    decoding.plain = mapEntries;
    for (std::size_t i = 0; i < count; ++i) {
        if (size < headerSize || std::memcmp(p, headerMagic, 4) != 0)
            return std::nullopt;
        const std::size_t nameLength = get16(p + 28);
        const std::size_t extraLength = get16(p + 30);
        const std::size_t commentLength = get16(p + 32);
        const std::size_t entrySize = headerSize + nameLength + extraLength + commentLength;
        if (entrySize > size)
            return std::nullopt;
        const unsigned char* name = p + headerSize;
        if (decoding.plain) {
            decoding.plain = isPlainEntry(p, name, nameLength, extraLength, commentLength);
            if (decoding.plain && endsWithBspIgnoringCase(name, nameLength)) {
                std::optional<QString> decoded =
                    decodeName(name, nameLength, get16(p + 8) & utf8Flag);
                if (decoded)
                    decoding.names.append(std::move(*decoded));
                else
                    decoding.plain = false;
            }
            if (!decoding.plain) {
                decoding.names = {};
                if (!visit)
                    return Walk{};
            }
        }
        if (visit)
            visit(Entry{QByteArrayView(reinterpret_cast<const char*>(name), qsizetype(nameLength)),
                        std::uint32_t(i), get16(p + 8), get16(p + 10), get32(p + 16), get32(p + 20),
                        get32(p + 24), get32(p + 42)});
        p += entrySize;
        size -= entrySize;
    }
    if (size != 0)
        return std::nullopt;
    Walk walk;
    if (decoding.plain)
        walk.mapEntries = std::move(decoding.names);
    return walk;
}

} // namespace

std::optional<Walk> walk(std::uint64_t size, const ReadAt& readAt, const Visit& visit,
                         bool mapEntries) {
    if (size < endRecordSize)
        return std::nullopt;
    thread_local std::vector<unsigned char> tail;
    thread_local std::vector<unsigned char> directory;
    const std::size_t tailLength = std::size_t(std::min<std::uint64_t>(size, tailSize));
    const std::uint64_t tailStart = size - tailLength;
    tail.resize(tailLength);
    if (!readAt(tailStart, tailLength, tail.data()))
        return std::nullopt;

    // libzip tries every end record in its window and picks among those that work, reading the
    // local headers to compare them: only an archive with a single candidate is plain.
    const unsigned char* const first = tail.data();
    const unsigned char* const last = first + (tailLength - endRecordSize);
    const unsigned char* end = nullptr;
    for (const unsigned char* at = first; at <= last; ++at) {
        at = static_cast<const unsigned char*>(std::memchr(at, 'P', std::size_t(last - at) + 1));
        if (!at)
            break;
        if (std::memcmp(at, endMagic, 4) == 0) {
            if (end)
                return std::nullopt;
            end = at;
        }
    }
    const std::size_t endAt = end ? std::size_t(end - first) : 0;
    // A full window starts its search past room for a locator.
    if (!end || (tailLength == tailSize && endAt < locatorSize))
        return std::nullopt;
    if (endAt >= locatorSize && std::memcmp(end - locatorSize, locatorMagic, 4) == 0)
        return std::nullopt; // ZIP64

    const std::uint32_t disks = get32(end + 4);
    const std::uint16_t onThisDisk = get16(end + 8);
    const std::uint16_t count = get16(end + 10);
    const std::uint64_t directorySize = get32(end + 12);
    const std::uint64_t directoryStart = get32(end + 16);
    const std::size_t commentLength = get16(end + 20);
    const std::uint64_t endPosition = tailStart + endAt;
    if (disks != 0 || onThisDisk != count || directoryStart + directorySize > endPosition ||
        commentLength > tailLength - endAt - endRecordSize)
        return std::nullopt;

    if (directoryStart >= tailStart)
        return walkDirectory(first + (directoryStart - tailStart), std::size_t(directorySize),
                             count, visit, mapEntries);
    // libzip reads a directory entry by entry; one that claims more than any pk3 holds is left to
    // it rather than read whole into memory.
    if (directorySize > largestDirectory)
        return std::nullopt;
    directory.resize(std::size_t(directorySize));
    std::optional<Walk> walked;
    if (readAt(directoryStart, std::size_t(directorySize), directory.data()))
        walked =
            walkDirectory(directory.data(), std::size_t(directorySize), count, visit, mapEntries);
    // Each listing thread keeps its buffer for the next archive, but not one of megabytes.
    if (directory.capacity() > keptBuffer)
        directory = {};
    return walked;
}

namespace {

ReadAt preadFrom(int fd) {
    return [fd](std::uint64_t offset, std::size_t length, unsigned char* into) {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got = pread(fd, into + done, length - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += std::size_t(got);
        }
        return true;
    };
}

} // namespace

std::optional<Walk> walk(int fd, std::uint64_t size, const Visit& visit, bool mapEntries) {
    return walk(size, preadFrom(fd), visit, mapEntries);
}

std::optional<QStringList> mapEntries(std::uint64_t size, const ReadAt& readAt) {
    std::optional<Walk> walked = walk(size, readAt, nullptr);
    if (!walked)
        return std::nullopt;
    return std::move(walked->mapEntries);
}

std::optional<QStringList> mapEntries(int fd, std::uint64_t size) {
    return mapEntries(size, preadFrom(fd));
}

std::optional<std::vector<QByteArray>> storedNames(std::uint64_t size, const ReadAt& readAt) {
    std::vector<QByteArray> names;
    if (!walk(
            size, readAt, [&](const Entry& entry) { names.push_back(entry.name.toByteArray()); },
            false))
        return std::nullopt;
    return names;
}

std::optional<std::vector<QByteArray>> storedNames(int fd, std::uint64_t size) {
    return storedNames(size, preadFrom(fd));
}

} // namespace ZipDirectory

#include "gamefiles/LocatedEntry.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace LocatedEntry {

namespace {

constexpr qsizetype localHeaderSize = 30;
constexpr unsigned char localMagic[4] = {'P', 'K', 3, 4};
constexpr std::uint16_t encryptedFlags = 0x0001 | 0x0040;
constexpr std::uint16_t dataDescriptorFlag = 0x0008;
// Room read past the name for the local extra field in the same pread; most are shorter.
constexpr qsizetype extraGuess = 64;

std::uint16_t get16(const char* p) {
    return std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8));
}

std::uint32_t get32(const char* p) {
    return std::uint32_t(std::uint8_t(p[0])) | (std::uint32_t(std::uint8_t(p[1])) << 8) |
           (std::uint32_t(std::uint8_t(p[2])) << 16) | (std::uint32_t(std::uint8_t(p[3])) << 24);
}

// Reads up to length bytes at offset into into; how many it read, -1 on an error.
qsizetype readAt(int fd, char* into, qsizetype length, std::uint64_t offset) {
    qsizetype done = 0;
    while (done < length) {
        const ssize_t got =
            pread(fd, into + done, std::size_t(length - done), off_t(offset + std::uint64_t(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += qsizetype(got);
    }
    return done;
}

// A field of a local header written before its data's sizes were known may be zero.
bool agrees(std::uint32_t local, std::uint32_t central, bool mayBeZero) {
    return local == central || (mayBeZero && local == 0);
}

bool inflateExactly(const char* in, std::uint32_t inSize, char* out, std::uint32_t outSize) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    // One byte of room more than the entry holds: a stream that goes on past it is not this entry.
    char spare = 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    z.avail_in = inSize;
    z.next_out = reinterpret_cast<Bytef*>(outSize > 0 ? out : &spare);
    z.avail_out = outSize > 0 ? outSize : 1;
    int status = inflate(&z, Z_FINISH);
    if (status != Z_STREAM_END && z.avail_out == 0 && outSize > 0) {
        z.next_out = reinterpret_cast<Bytef*>(&spare);
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
    }
    const bool whole = status == Z_STREAM_END && z.total_out == outSize && z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

} // namespace

Result read(int fd, QByteArrayView storedName, const EntryLocation& at, qint64 maxBytes) {
    Result result;
    if (qint64(at.uncompressedSize) > maxBytes) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    // Deflate grows the worst data by a few bytes a block; a stream much larger than what it
    // unpacks to is no entry this reader needs to hold in memory whole.
    const std::uint64_t largestStream =
        std::uint64_t(at.uncompressedSize) + at.uncompressedSize / 8 + 1024;
    if (at.compressedSize > largestStream)
        return result;

    const qsizetype nameLength = storedName.size();
    QByteArray buffer(localHeaderSize + nameLength + extraGuess + qsizetype(at.compressedSize),
                      Qt::Uninitialized);
    const qsizetype got = readAt(fd, buffer.data(), buffer.size(), at.localHeader);
    if (got < localHeaderSize + nameLength)
        return result;
    const char* h = buffer.constData();
    const std::uint16_t flags = get16(h + 6);
    const bool described = flags & dataDescriptorFlag;
    const qsizetype extraLength = get16(h + 28);
    if (std::memcmp(h, localMagic, 4) != 0 || (flags & encryptedFlags) ||
        get16(h + 8) != (at.deflated ? 8 : 0) || get16(h + 26) != nameLength ||
        QByteArrayView(h + localHeaderSize, nameLength) != storedName ||
        !agrees(get32(h + 14), at.crc, described) ||
        !agrees(get32(h + 18), at.compressedSize, described) ||
        !agrees(get32(h + 22), at.uncompressedSize, described))
        return result;

    const qsizetype dataAt = localHeaderSize + nameLength + extraLength;
    const auto dataSize = qsizetype(at.compressedSize);
    const char* data = nullptr;
    QByteArray far;
    if (dataAt + dataSize <= got) {
        data = h + dataAt;
    } else if (extraLength > extraGuess && dataSize > 0) {
        // A long extra field: the data lies past what the first read took.
        far.resize(dataSize);
        if (readAt(fd, far.data(), dataSize, at.localHeader + std::uint64_t(dataAt)) != dataSize)
            return result;
        data = far.constData();
    } else {
        return result; // the file ends inside the entry
    }

    QByteArray bytes;
    if (at.deflated) {
        bytes = QByteArray(qsizetype(at.uncompressedSize), Qt::Uninitialized);
        if (!inflateExactly(data, at.compressedSize, bytes.data(), at.uncompressedSize))
            return result;
    } else if (far.isEmpty()) {
        // A stored entry's bytes are already read: moved to the front, not copied.
        bytes = std::move(buffer);
        bytes.remove(0, dataAt);
        bytes.truncate(dataSize);
    } else {
        bytes = std::move(far);
    }
    const auto crc =
        std::uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                            uInt(bytes.size())));
    if (crc != at.crc)
        return result;
    result.outcome = Outcome::Read;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace LocatedEntry

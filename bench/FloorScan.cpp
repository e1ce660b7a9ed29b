/*
 * Counts .pk3 archives and the .bsp maps in them with plain system calls and no ZIP library.
 * statScan only looks up each archive's metadata; floorScan also reads each central directory and
 * tallies names, without unpacking an entry. Both add to the caller's count without resetting it.
 */
#include "FloorScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Sizes of the fixed parts of the ZIP records; names, extra fields and comments follow them.
constexpr std::size_t endRecordSize = 22;
constexpr std::size_t centralHeaderSize = 46;
constexpr std::size_t longestComment = 0xFFFF;

std::uint16_t get16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Each byte is widened before shifting, as a byte promoted to int could overflow when shifted by
// 24.
std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only the name is lowered, so suffix must be given in lower case.
bool endsWithIgnoringCase(const char* name, std::size_t length, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (length < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lower(name[length - n + i]) != suffix[i])
            return false;
    return true;
}

// Loops because pread may return less than asked. An error or an early end of file fails the whole
// read.
bool readAt(int fd, unsigned char* into, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, into + done, size - done, at + off_t(done));
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

// Counts the map entries of one archive; false when it is not a readable ZIP.
bool scanArchive(int fd, std::vector<unsigned char>& buffer, std::size_t& maps) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) < endRecordSize)
        return false;
    const std::size_t size = std::size_t(st.st_size);
    // The record is usually the last 22 bytes; only an archive comment makes it search further.
    std::size_t tail = endRecordSize;
    buffer.resize(tail);
    if (!readAt(fd, buffer.data(), tail, off_t(size - tail)))
        return false;
    const unsigned char* end = nullptr;
    if (get32(buffer.data()) == 0x06054b50) {
        end = buffer.data();
    } else {
        tail = std::min(size, endRecordSize + longestComment);
        buffer.resize(tail);
        if (!readAt(fd, buffer.data(), tail, off_t(size - tail)))
            return false;
        // Searches backwards for the last signature. With a tail of 100 bytes the first position
        // tried is 78, the last where a whole 22-byte record fits; the decrement in the condition
        // lets position 0 be tried too.
        for (std::size_t at = tail - endRecordSize + 1; at-- > 0;) {
            if (get32(buffer.data() + at) == 0x06054b50) {
                end = buffer.data() + at;
                break;
            }
        }
        if (!end)
            return false;
    }
    // These are copied out before the buffer is resized for the directory, which overwrites the
    // record and may leave end dangling.
    const std::size_t entries = get16(end + 10);
    const std::size_t directorySize = get32(end + 12);
    const std::size_t directoryOffset = get32(end + 16);
    // Testing the offset first keeps the subtraction from wrapping: in a 1000-byte file, offset
    // 900 allows a directory of at most 100.
    if (directoryOffset > size || directorySize > size - directoryOffset)
        return false;
    buffer.resize(directorySize);
    if (!readAt(fd, buffer.data(), directorySize, off_t(directoryOffset)))
        return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        // The check on rest below keeps at within directorySize, so this subtraction cannot wrap
        // either.
        if (directorySize - at < centralHeaderSize || get32(buffer.data() + at) != 0x02014b50)
            return false;
        const unsigned char* header = buffer.data() + at;
        const std::size_t nameLength = get16(header + 28);
        // Name, extra field and comment together separate this header from the next.
        const std::size_t rest = nameLength + get16(header + 30) + get16(header + 32);
        if (directorySize - at - centralHeaderSize < rest)
            return false;
        if (endsWithIgnoringCase(reinterpret_cast<const char*>(header + centralHeaderSize),
                                 nameLength, ".bsp"))
            ++maps;
        at += centralHeaderSize + rest;
    }
    return true;
}

} // namespace

// A folder that cannot be opened adds nothing. Flags of 0 make fstatat follow links, so a dangling
// one is not counted.
void statScan(const std::string& folder, FloorCount& count) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        struct stat st {};
        if (endsWithIgnoringCase(e->d_name, std::strlen(e->d_name), ".pk3") &&
            fstatat(dirFd, e->d_name, &st, 0) == 0)
            ++count.archives;
    }
    closedir(dir);
}

void floorScan(const std::string& folder, FloorCount& count) {
    if (DIR* dir = opendir(folder.c_str())) {
        // Shared by all archives, so its memory is reused.
        std::vector<unsigned char> buffer;
        const int dirFd = dirfd(dir);
        while (const dirent* e = readdir(dir)) {
            if (!endsWithIgnoringCase(e->d_name, std::strlen(e->d_name), ".pk3"))
                continue;
            ++count.archives;
            const int fd = openat(dirFd, e->d_name, O_RDONLY | O_CLOEXEC);
            // Counted apart, so an archive that fails halfway adds none of its maps and only
            // counts as unreadable.
            std::size_t maps = 0;
            if (fd >= 0 && scanArchive(fd, buffer, maps))
                count.maps += maps;
            else
                ++count.unreadable;
            if (fd >= 0)
                close(fd);
        }
        closedir(dir);
    }
    // Loose maps count as well; a missing maps folder is no error.
    if (DIR* dir = opendir((folder + "/maps").c_str())) {
        while (const dirent* e = readdir(dir))
            if (endsWithIgnoringCase(e->d_name, std::strlen(e->d_name), ".bsp"))
                ++count.maps;
        closedir(dir);
    }
}

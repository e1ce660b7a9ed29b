/*
 * Keeps a log file to the beginning and the end of a stream. append() writes bytes straight to the
 * descriptor until the head is full, and from then on only into a ring in memory. writeTail() puts
 * the ring after the head, behind a line counting what was dropped, so it has to run before output
 * past the head reaches the file. Both write through writeAt(), and once the shared failed flag is
 * set no later call writes anything.
 */
#include "launch/BoundedLogFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Text built without allocating.
class Text {
public:
    void add(const char* text) {
        for (; *text != '\0' && size < sizeof bytes; ++text)
            bytes[size++] = *text;
    }
    // The digits are collected lowest first and copied out backwards, so 120 is gathered as 0, 2,
    // 1. The do loop makes zero print as one digit.
    void add(std::uint64_t number) {
        char digits[24];
        std::size_t count = 0;
        do {
            digits[count++] = char('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (count > 0 && size < sizeof bytes)
            bytes[size++] = digits[--count];
    }
    void addAmount(std::size_t amount) {
        if (amount % (std::size_t(1) << 20) == 0) {
            add(std::uint64_t(amount >> 20));
            add(" MiB");
        } else {
            add(std::uint64_t(amount));
            add(" bytes");
        }
    }

    char bytes[256];
    std::size_t size = 0;
};

} // namespace

BoundedLogFile::BoundedLogFile(int fd, std::size_t headBytes, std::size_t tailBytes)
    : fd(fd), headBytes(headBytes), tailBytes(tailBytes), tail(new char[tailBytes]) {}

bool BoundedLogFile::writeAt(std::uint64_t offset, const char* data, std::size_t size) {
    while (size > 0 && !failed) {
        const ssize_t n = pwrite(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, as trying again could loop for ever.
        if (n <= 0) {
            failed = true;
            break;
        }
        data += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return !failed;
}

void BoundedLogFile::append(const char* data, std::size_t size) {
    if (headWritten < headBytes) {
        const std::size_t head = std::min<std::size_t>(size, headBytes - headWritten);
        if (head > 0) {
            writeAt(headWritten, data, head);
            headWritten += head;
            headLastByte = data[head - 1];
        }
        data += head;
        size -= head;
    }
    if (size == 0)
        return;
    pastHead += size;
    tailChanged = true;
    // A chunk at least as large as the ring replaces it whole, and tailEnd 0 with a full ring
    // makes byte 0 the oldest.
    if (size >= tailBytes) {
        std::memcpy(tail.get(), data + (size - tailBytes), tailBytes);
        tailEnd = 0;
        tailSize = tailBytes;
        return;
    }
    // In a ring of 8 with tailEnd 6, five bytes go in as two at 6 and three at 0, leaving tailEnd
    // at 3.
    const std::size_t first = std::min(size, tailBytes - tailEnd);
    std::memcpy(tail.get() + tailEnd, data, first);
    std::memcpy(tail.get(), data + first, size - first);
    tailEnd = (tailEnd + size) % tailBytes;
    tailSize = std::min(tailSize + size, tailBytes);
}

void BoundedLogFile::writeTail() {
    if (!tailChanged || failed)
        return;
    tailChanged = false;
    const std::size_t oldest = (tailEnd + tailBytes - tailSize) % tailBytes;
    const auto at = [&](std::size_t i) { return tail[(oldest + i) % tailBytes]; };
    std::size_t skipped = 0;
    // With 20 bytes past the head and a ring of 8, 12 are left out; a line break at the ring's
    // third byte makes skipped 3, leftOut 15 and kept 5.
    std::uint64_t leftOut = pastHead - tailSize;
    // What is left out ends with a whole line, so that the kept end begins with one, unless the
    // kept end is all one line.
    if (leftOut > 0) {
        while (skipped < tailSize && at(skipped) != '\n')
            ++skipped;
        skipped = skipped < tailSize ? skipped + 1 : 0;
        leftOut += skipped;
    }
    std::uint64_t offset = headWritten;
    if (leftOut > 0) {
        Text line;
        if (headLastByte != '\n')
            line.add("\n");
        line.add("[Tarvolin: ");
        line.add(leftOut);
        line.add(" bytes of the engine's output left out here; its log keeps the first ");
        line.addAmount(headBytes);
        line.add(" and the last ");
        line.addAmount(tailBytes);
        line.add("]\n");
        writeAt(offset, line.bytes, line.size);
        offset += line.size;
    }
    // The ring in at most two pieces, in order.
    const std::size_t start = (oldest + skipped) % tailBytes;
    const std::size_t kept = tailSize - skipped;
    const std::size_t first = std::min(kept, tailBytes - start);
    writeAt(offset, tail.get() + start, first);
    writeAt(offset + first, tail.get(), kept - first);
    offset += kept;
    // The end written now may be shorter than the one before, whose last bytes would otherwise
    // remain behind it.
    if (!failed && ftruncate(fd, off_t(offset)) != 0)
        failed = true;
}

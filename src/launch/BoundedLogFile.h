#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The engine's log on disk, kept to its first and last bytes: an engine that floods its output
// for hours must not fill the player's disk, and what tells why it failed is nearly always at its
// start (version, search path) or at its end. Past the first headBytes the output is kept in
// memory, tailBytes of it at most, and written after the head, behind a line that says how much
// was left out, whenever writeTail() is called. Writing never waits for anything but the disk, and
// a write the disk refuses stops the writing, never the engine. Nothing is allocated after
// construction, so the process between the launcher and the engine, a copy of the launcher made
// by fork, can run it.
class BoundedLogFile {
public:
    // What the log keeps of an engine's output: 32 MiB at most, and a line between.
    static constexpr std::size_t engineHeadBytes = std::size_t(31) << 20;
    static constexpr std::size_t engineTailBytes = std::size_t(1) << 20;

    // Writes into fd, an empty file, from its start; does not own it. tailBytes > 0.
    BoundedLogFile(int fd, std::size_t headBytes, std::size_t tailBytes);
    BoundedLogFile(const BoundedLogFile&) = delete;
    BoundedLogFile& operator=(const BoundedLogFile&) = delete;

    int descriptor() const { return fd; }
    void append(const char* data, std::size_t size);
    // Whether output past the head came since the last writeTail().
    bool hasUnwrittenTail() const { return tailChanged; }
    // Puts the kept end of the output after the head and cuts the file there.
    void writeTail();

private:
    bool writeAt(std::uint64_t offset, const char* data, std::size_t size);

    int fd;
    std::size_t headBytes;
    std::size_t tailBytes;
    bool failed = false;
    std::uint64_t headWritten = 0;
    char headLastByte = '\n';
    std::unique_ptr<char[]> tail;
    // The ring's oldest byte is at (tailEnd + tailBytes - tailSize) % tailBytes.
    std::size_t tailEnd = 0;
    std::size_t tailSize = 0;
    std::uint64_t pastHead = 0;
    bool tailChanged = false;
};

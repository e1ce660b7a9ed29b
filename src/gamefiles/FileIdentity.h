#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct stat;

// What proves a file unchanged since it was last read: the same file (device and inode), the same
// size and the same modification and change times to the nanosecond. Any write, truncation,
// replacement, rename over it or touch changes at least one of them.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    // Seconds and nanoseconds kept apart: a date far from now must not overflow one number.
    // Nanoseconds are below a billion; the map name cache keeps one of these per archive.
    std::int64_t modifiedSeconds = 0;
    std::int64_t changedSeconds = 0;
    std::int32_t modifiedNanoseconds = 0;
    std::int32_t changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;

    static FileIdentity of(const struct stat& st);
    // The identity of the file at path, following symbolic links; nothing when it cannot be
    // looked up.
    static std::optional<FileIdentity> ofPath(const QString& path);
    // The same for the entry name of the open folder dirFd: no walk of the whole path.
    static std::optional<FileIdentity> ofEntry(int dirFd, const QString& name);
};

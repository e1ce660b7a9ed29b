/*
 * Takes a file's identity from its device, inode, size and nanosecond modification and change
 * times. Both lookups go through the same conversion and give nothing when the file cannot be
 * examined.
 */
#include "discovery/FileIdentity.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

FileIdentity FileIdentity::of(const struct stat& st) {
    return {std::uint64_t(st.st_dev),         std::uint64_t(st.st_ino),
            std::int64_t(st.st_size),         std::int64_t(st.st_mtim.tv_sec),
            std::int64_t(st.st_mtim.tv_nsec), std::int64_t(st.st_ctim.tv_sec),
            std::int64_t(st.st_ctim.tv_nsec)};
}

std::optional<FileIdentity> FileIdentity::ofPath(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return of(st);
}

std::optional<FileIdentity> FileIdentity::ofEntry(int dirFd, const QString& name) {
    struct stat st {};
    // The flag 0 follows links, as stat does; a relative name starts at dirFd.
    if (::fstatat(dirFd, QFile::encodeName(name).constData(), &st, 0) != 0)
        return std::nullopt;
    return of(st);
}

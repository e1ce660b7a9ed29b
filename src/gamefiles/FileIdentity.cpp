/*
 * Condenses a stat result into the fields compared to tell whether a file changed; both lookups go
 * through the same conversion, so their results compare directly with one made from an open
 * descriptor's fstat.
 */
#include "gamefiles/FileIdentity.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

FileIdentity FileIdentity::of(const struct stat& st) {
    FileIdentity identity;
    identity.device = std::uint64_t(st.st_dev);
    identity.inode = std::uint64_t(st.st_ino);
    identity.size = std::int64_t(st.st_size);
    identity.modifiedSeconds = std::int64_t(st.st_mtim.tv_sec);
    identity.changedSeconds = std::int64_t(st.st_ctim.tv_sec);
    identity.modifiedNanoseconds = std::int32_t(st.st_mtim.tv_nsec);
    identity.changedNanoseconds = std::int32_t(st.st_ctim.tv_nsec);
    return identity;
}

std::optional<FileIdentity> FileIdentity::ofPath(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return of(st);
}

std::optional<FileIdentity> FileIdentity::ofEntry(int dirFd, const QString& name) {
    struct stat st {};
    // Flags of 0 follow symbolic links, as stat does, so a link gives its target's identity and a
    // dangling one gives nothing.
    if (::fstatat(dirFd, QFile::encodeName(name).constData(), &st, 0) != 0)
        return std::nullopt;
    return of(st);
}

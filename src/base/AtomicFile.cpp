#include "base/AtomicFile.h"

#include "base/FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, std::size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<QByteArray> readAll(int fd) {
    QByteArray bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
        at += n;
    }
}

// Best effort after a failed write, whose reason is what the player is told.
void putBack(int fd, const QByteArray& old) {
    if (!writeAll(fd, old))
        return;
    if (::ftruncate(fd, off_t(old.size())) != 0)
        return;
}

// A direct write that truncates the file first would leave it empty on a full disk; this one
// reserves the room first and can put the old bytes back. The path is never a link here.
std::optional<QString> writeInPlace(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return systemReason(errno);
    const auto fail = [fd](int error) {
        ::close(fd);
        return std::optional<QString>(systemReason(error));
    };
    const std::optional<QByteArray> old = readAll(fd);
    if (!old)
        return fail(errno);
    if (bytes.size() > old->size()) {
        const int reserved = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        // A file system without reservations still gets the write, which then reports its own
        // failure.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            // The reservation may have grown the file; it goes back to its old length.
            putBack(fd, *old);
            return fail(reserved);
        }
    }
    if (!writeAll(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        putBack(fd, *old);
        return fail(error);
    }
    if (::close(fd) != 0)
        return systemReason(errno);
    return std::nullopt;
}

bool folderRefusesNewFiles(const QByteArray& folder) {
    return ::access(folder.constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A name beside the file that no other writer picks: the file's own name keeps it recognisable.
// Drawn from the system each time, as a forked process would repeat a seeded generator's names and
// meet the files its killed forerunners left.
QByteArray temporaryNameFor(const QByteArray& path) {
    return path + ".tmp-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

struct Temporary {
    int fd = -1;
    QByteArray name;
    int error = 0; // when there is no descriptor
};

// Creates the temporary file with the rights the old file had, or with what the user's umask gives
// a new one.
Temporary createTemporary(const QByteArray& path, const struct stat* old) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        Temporary temporary{-1, temporaryNameFor(path), 0};
        temporary.fd = ::open(temporary.name.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (temporary.fd >= 0) {
            if (old)
                (void)::fchmod(temporary.fd, old->st_mode & 07777);
            return temporary;
        }
        if (errno != EEXIST)
            return {-1, {}, errno};
    }
    return {-1, {}, EEXIST};
}

// Every byte written and on the disk before the rename: a write that only reached a buffer would
// otherwise fail at a flush nobody checks, and the rename would put an empty file in place.
std::optional<QString> replaceWith(const QByteArray& path, const QByteArray& bytes,
                                   const struct stat* old) {
    Temporary temporary = createTemporary(path, old);
    if (temporary.fd < 0)
        return systemReason(temporary.error);
    const auto fail = [&temporary](int error) {
        if (temporary.fd >= 0)
            ::close(temporary.fd);
        ::unlink(temporary.name.constData());
        return std::optional<QString>(systemReason(error));
    };
    if (!writeAll(temporary.fd, bytes))
        return fail(errno);
    if (::fsync(temporary.fd) != 0)
        return fail(errno);
    const int fd = std::exchange(temporary.fd, -1);
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(temporary.name.constData(), path.constData()) != 0)
        return fail(errno);
    // The rename itself reaches the disk with the folder; a folder that cannot say so keeps the
    // file all the same.
    const int folder = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

std::optional<QString> writeRegular(const QByteArray& path, const QByteArray& bytes) {
    struct stat st {};
    const bool exists = ::lstat(path.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return QStringLiteral("A folder stands in its place.");
    // A link, a FIFO or a device node at the path is replaced as an entry of the folder: whatever
    // it leads to is never opened.
    const bool regular = exists && S_ISREG(st.st_mode);
    // What was read through a link and is written back must be no more open to others than the
    // file it came from.
    struct stat target {};
    const bool linkToFile = exists && S_ISLNK(st.st_mode) &&
                            ::stat(path.constData(), &target) == 0 && S_ISREG(target.st_mode);
    const std::optional<QString> replaced = replaceWith(path, bytes,
                                                        regular      ? &st
                                                        : linkToFile ? &target
                                                                     : nullptr);
    if (replaced && regular && folderRefusesNewFiles(folderOf(path)) &&
        ::access(path.constData(), W_OK) == 0)
        return writeInPlace(QFile::decodeName(path), bytes);
    return replaced;
}

bool isWithin(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return QStringLiteral("No file name.");
    return writeRegular(QFile::encodeName(path), bytes);
}

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           const QStringList& linkableFolders) {
    if (path.isEmpty())
        return QStringLiteral("No file name.");
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return writeRegular(encoded, bytes);
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return QStringLiteral("It is a symbolic link to \"%1\", which does not exist.")
            .arg(QFileInfo(path).symLinkTarget());
    if (fileKind(target) != FileKind::Regular)
        return QStringLiteral("It is a symbolic link to \"%1\", which is not a regular file.")
            .arg(target);
    for (const QString& folder : linkableFolders) {
        const QString canonical = QDir(folder).canonicalPath();
        if (!canonical.isEmpty() && isWithin(target, canonical))
            return writeRegular(QFile::encodeName(target), bytes);
    }
    return QStringLiteral("It is a symbolic link to \"%1\", outside the game's folders, which "
                          "the program does not write.")
        .arg(target);
}

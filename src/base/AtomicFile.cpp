#include "base/AtomicFile.h"

#include "base/FileKind.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// QSaveFile's own direct-write fallback truncates the file before writing, so a full disk would
// leave it empty; this one reserves the room first and can put the old bytes back.
std::optional<QString> writeInPlace(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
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

bool folderRefusesNewFiles(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS);
}

} // namespace

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (fileKind(path) == FileKind::Regular && folderRefusesNewFiles(path) &&
            ::access(QFile::encodeName(path).constData(), W_OK) == 0)
            return writeInPlace(path, bytes);
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

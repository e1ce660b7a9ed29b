#include "app/InstanceGuard.h"

#include "base/PathIn.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The per-user runtime folder when it is really ours; other folders could be shared with others.
bool isOwnPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return !path.isEmpty() && lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

QString runtimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return isOwnPrivateFolder(runtime) ? QFile::decodeName(runtime) : QString();
}

// In the temporary folder, which every user shares, a fixed file name could be taken first by
// another user; a folder of the user's own, made private, cannot be, and one that another user
// made there is refused rather than trusted.
QString privateTemporaryFolder() {
    return pathIn(QDir::tempPath(), QStringLiteral("tarvolin-%1").arg(geteuid()));
}

std::optional<QString> makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("Cannot make the folder \"%1\" for its lock: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\", where it keeps its lock, is not a folder.").arg(folder);
    if (st.st_uid != geteuid())
        return QStringLiteral("The folder \"%1\", where it keeps its lock, belongs to another "
                              "user. Remove it, or set XDG_RUNTIME_DIR to a folder of your own.")
            .arg(folder);
    if ((st.st_mode & 0077) != 0 && chmod(path.constData(), 0700) != 0)
        return QStringLiteral("The folder \"%1\", where it keeps its lock, is open to other "
                              "users and cannot be closed: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
}

} // namespace

QString InstanceGuard::lockPath(const QString& name) {
    const QString runtime = runtimeFolder();
    return pathIn(runtime.isEmpty() ? privateTemporaryFolder() : runtime,
                  QStringLiteral("tarvolin-%1.lock").arg(name));
}

InstanceGuard::InstanceGuard(const QString& name) {
    if (runtimeFolder().isEmpty())
        if ((refused = makePrivateFolder(privateTemporaryFolder())))
            return;
    const QByteArray path = QFile::encodeName(lockPath(name));
    // Never follows a link; the file stays so the lock needs no clean-up.
    const int file = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        refused = QStringLiteral("Cannot open its lock \"%1\": %2")
                      .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct stat st {};
    if (fstat(file, &st) != 0 || st.st_uid != geteuid()) {
        close(file);
        refused =
            QStringLiteral("Its lock \"%1\" belongs to another user.").arg(QFile::decodeName(path));
        return;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        close(file);
        return;
    }
    fd = file;
}

InstanceGuard::~InstanceGuard() {
    if (fd >= 0)
        close(fd);
}

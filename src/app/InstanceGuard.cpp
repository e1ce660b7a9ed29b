#include "app/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The per-user runtime folder when it is really ours; other folders could be shared with others.
bool isOwnPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return !path.isEmpty() && stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

} // namespace

QString InstanceGuard::lockPath(const QString& name) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isOwnPrivateFolder(runtime))
        return QFile::decodeName(runtime) + QStringLiteral("/tarvolin-%1.lock").arg(name);
    return QDir::tempPath() + QStringLiteral("/tarvolin-%1-%2.lock").arg(name).arg(geteuid());
}

InstanceGuard::InstanceGuard(const QString& name) {
    const QByteArray path = QFile::encodeName(lockPath(name));
    // Never follows a link someone else planted; the file stays so the lock needs no clean-up.
    const int file = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    struct stat st {};
    if (fstat(file, &st) != 0 || st.st_uid != geteuid() || flock(file, LOCK_EX | LOCK_NB) != 0) {
        close(file);
        return;
    }
    fd = file;
}

InstanceGuard::~InstanceGuard() {
    if (fd >= 0)
        close(fd);
}

/*
 * Makes the next read of some folders cold. It first tries to drop the whole machine's caches and,
 * if refused, walks the folders and drops each file's data; the result says which happened, and
 * describe puts it into words.
 */
#include "ColdCache.h"

#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool dropKernelCaches() {
    // The kernel drops only clean pages, so dirty ones are written out first.
    sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return written;
}

void dropFileData(const QString& folder) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const int fd = ::open(QFile::encodeName(files.next()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Dirty pages would survive the advice below, whose zero offset and length mean the whole
        // file.
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

} // namespace

Emptied emptyCaches(const QString& folder) {
    return emptyCaches(QStringList{folder});
}

Emptied emptyCaches(const QStringList& folders) {
    if (dropKernelCaches())
        return Emptied::Everything;
    for (const QString& folder : folders)
        dropFileData(folder);
    return Emptied::FileData;
}

const char* describe(Emptied emptied) {
    return emptied == Emptied::Everything
               ? "page, dentry and inode caches dropped before each cold run"
               : "dropping the kernel's caches refused: only the files' data dropped (fadvise)";
}

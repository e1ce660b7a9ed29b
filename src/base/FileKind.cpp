/*
 * Sorts a path by one stat call; any failure of it, a dangling link included, counts as Missing.
 */
#include "base/FileKind.h"

#include <QFile>
#include <sys/stat.h>

FileKind fileKind(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileKind::Missing;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

#pragma once

#include <QString>
#include <QStringList>

// Empties the system's caches before a cold run, so that the next listing reads from the disk.

enum class Emptied {
    Everything, // page cache, directory entries and inodes: the whole machine's, as root
    FileData,   // only the data of the folder's files; their names and inodes stay cached
};

// Writes dirty pages out and drops the kernel's caches; where that is refused (not root, or a
// container that forbids it), asks the kernel to drop the cached data of every file under folder.
Emptied emptyCaches(const QString& folder);
// The same for several folders: the kernel's caches dropped once.
Emptied emptyCaches(const QStringList& folders);

const char* describe(Emptied emptied);

#pragma once

#include <QStringView>

// The order in which the game's home platform lists a folder, and so the order players know their
// mods and engines in: NTFS keeps a folder's names sorted by their UTF-16 units made capitals, that
// is letters without regard to case and every other character by its code. File systems here list
// names in an order of their own (ext4 by hash, tmpfs newest first), which tells the player
// nothing.
//
// Names that differ only in letter case, which NTFS cannot hold side by side, go by their UTF-16
// units, so that the order is the same whatever order the file system gave.
bool listsBefore(QStringView a, QStringView b);

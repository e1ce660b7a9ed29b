#pragma once

#include <QString>
#include <QStringView>

// The map name the game is asked for, derived from an archive entry or a loose file, and the check
// that keeps a name from smuggling console commands onto the game's command line.

// The name the engine's "map" command loads the entry at path by, or an empty string when no
// "map" command reaches it. path is relative to a game folder (baseq3 or a mod), "/" or "\"
// separating its parts. The engine opens "maps/<name>.bsp" and compares archive paths without
// regard to letter case or separator, so an entry counts only when it lies below "maps/" and ends
// in ".bsp", both in any letter case; its name is the path below "maps/" without that ending,
// with "/" between its parts: "maps/Q3DM7.BSP" gives "Q3DM7", "MAPS\df\run1.bsp" gives "df/run1".
QString mapNameOf(QStringView path);

// The most bytes of a path the game reads: it copies a path into a buffer of MAX_QPATH (64) bytes,
// cutting what does not fit, so a map whose "maps/<name>.bsp" is longer is never found.
constexpr qsizetype longestGamePath = 63;

// The bytes of "maps/<name>.bsp", the path the game opens for a map whose name takes nameBytes.
constexpr qsizetype mapPathLength(qsizetype nameBytes) {
    return nameBytes + 9;
}

// False for an empty name and for one holding ";", a double quote, "+" or a control character:
// given to the game as "map <name>" or "+map <name>", such a name would run further console
// commands chosen by whoever made the archive.
bool isSafeMapName(QStringView name);

#pragma once

#include <QString>
#include <QStringView>

// The map name the game is asked for, derived from an archive entry or a loose file name, and the
// check that keeps a name from smuggling console commands onto the game's command line.

// The last path component (after "/" or "\", one trailing separator ignored) with its first
// ".bsp" removed; letter case is kept and only the lower-case ".bsp" is removed, as the game
// names maps.
QString mapNameOf(QStringView entryName);

// False for an empty name and for one holding ";", a double quote, "+" or a control character:
// given to the game as "map <name>" or "+map <name>", such a name would run further console
// commands chosen by whoever made the archive.
bool isSafeMapName(QStringView name);

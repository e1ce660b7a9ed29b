#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes the game looks a map up by. On this platform the game compares the bytes of names:
// those of the file system (UTF-8) for a loose file, and inside an archive those the archive
// stores, whatever encoding they are in. The map list shows names decoded (UTF-8 when an entry
// says so, code page 437 otherwise), which the game never sees.

// The stored bytes of mapName as the first entry of the archive at path that gives that map name
// holds them, the part below "maps/" without ".bsp"; nothing when the archive cannot be read, no
// entry gives the name, or the archive is not plain enough to tell its stored names for sure.
std::optional<QByteArray> storedMapName(const QString& archivePath, const QString& mapName);

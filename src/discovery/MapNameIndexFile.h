#pragma once

#include "discovery/MapNameCache.h"

#include <QString>
#include <optional>

// Where and when a game folder's map name cache is kept between runs: one file per game folder in
// the user's cache folder, read at the first Get of a run and written after each Get that changed
// the cache. Nothing is read before the first Get, so a run without one pays nothing for it.
class MapNameIndexFile {
public:
    // Keeps nothing: reads nothing and writes nothing.
    MapNameIndexFile() = default;
    // The index of gameFolder, as the program addresses it, in cacheFolder; an empty cacheFolder
    // keeps nothing.
    MapNameIndexFile(QString cacheFolder, QString gameFolder);

    bool keepsAnything() const { return !cacheFolder.isEmpty(); }
    // Named after the game folder's canonical path, so that each game folder has its own; worked
    // out the first time it is asked for.
    QString path() const;

    // Gives the cache what the file holds, unless the cache was given it already. A missing,
    // unreadable, damaged, truncated or foreign file, or one of another format, gives nothing and
    // is replaced at the next write.
    void readInto(MapNameCache& cache) const;
    // Writes the cache when listings changed it since it was last read or written. A cache that
    // cannot be written costs the next run its speed, not its maps: nothing is reported, and the
    // next Get tries again.
    void writeFrom(MapNameCache& cache) const;

    // Larger than the index of a million archives: a file past it is not read at all.
    static constexpr qint64 sizeLimit = qint64(256) << 20;

private:
    QString cacheFolder;
    QString gameFolder;
    mutable std::optional<QString> resolved;
};

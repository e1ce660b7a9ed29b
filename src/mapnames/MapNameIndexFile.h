#pragma once

#include "base/SerialWork.h"
#include "mapnames/MapNameCache.h"

#include <QString>
#include <mutex>
#include <optional>

// Where and when a game folder's map name cache is kept between runs: one file per game folder in
// the user's cache folder, read at the first Get of a run and written after each Get that changed
// the cache. Nothing is read before the first Get, so a run without one pays nothing for it.
//
// The file is written on the worker pool from a copy of the cache's folders, which shares their
// data until a later listing changes them: encoding tens of thousands of entries and waiting for
// the disk to have them would otherwise hold up the window after Get.
class MapNameIndexFile {
public:
    // Keeps nothing: reads nothing and writes nothing.
    MapNameIndexFile() = default;
    // The index of gameFolder, as the program addresses it, in cacheFolder; an empty cacheFolder
    // keeps nothing.
    MapNameIndexFile(QString cacheFolder, QString gameFolder);
    MapNameIndexFile(const MapNameIndexFile&) = delete;
    MapNameIndexFile& operator=(const MapNameIndexFile&) = delete;
    // Waits for a write under way, so that a run that ends right after Get keeps what it read.
    ~MapNameIndexFile();

    bool keepsAnything() const { return !cacheFolder.isEmpty(); }
    // Named after the game folder's canonical path, so that each game folder has its own; worked
    // out the first time it is asked for.
    QString path() const;

    // Gives the cache what the file holds, unless the cache was given it already. A missing,
    // unreadable, damaged, truncated or foreign file, or one of another format, gives nothing and
    // is replaced at the next write.
    void readInto(MapNameCache& cache);
    // Starts writing the cache when listings changed it since it was last read or written. A
    // cache that cannot be written costs the next run its speed, not its maps: nothing is
    // reported, and the next Get tries again.
    void writeFrom(MapNameCache& cache);
    // Returns once the last write has ended.
    void finishWriting();

    // Larger than the index of a million archives: a file past it is not read at all.
    static constexpr qint64 sizeLimit = qint64(256) << 20;

private:
    struct Write {
        QString file;
        MapNameCache::Folders folders;
        QString lister;
    };
    void writeWhenAsked();

    QString cacheFolder;
    QString gameFolder;
    mutable std::optional<QString> resolved;

    std::mutex lock; // over what follows
    std::optional<Write> asked;
    bool writeFailed = false;
    // Last, so that it goes first: its destructor waits for the write under way.
    SerialWork writer{[this] { writeWhenAsked(); }};
};

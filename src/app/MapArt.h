#pragma once

#include "base/SerialWork.h"
#include "mapart/GameFiles.h"
#include "mapart/MapTitles.h"
#include "mapart/PictureCache.h"
#include "mapnames/ListedArt.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

// The titles and pictures of the listed maps, worked out from the game's data on the worker pool,
// one task at a time: once one is first asked for after a Get, one scan of levelshots/ and scripts/
// over the search path and one pass over the script files (about half a second at 30,000 archives),
// then each picture read on request, one map at a time, and kept in a cache bounded in bytes. The
// window asks and is told when what it asked for is there; it never waits for the disk. A Get
// whose maps are never pointed at or browsed reads nothing more and keeps nothing more.
class MapArt : public QObject {
    Q_OBJECT
public:
    // What the cache keeps: about 170 pictures 256 pixels wide.
    static constexpr qint64 pictureCacheBytes = 32 << 20;

    MapArt(QString workingFolder, QString programFolder);
    MapArt(const MapArt&) = delete;
    MapArt& operator=(const MapArt&) = delete;
    // Stops the scan under way after the file at hand, waits for it or for the picture being
    // read, and drops what is queued: closing the window never waits for a scan of a large game.
    // Nothing runs on the pool before the first thing asked.
    ~MapArt() override;

    // Starts over for these game folders, searched last to first as the game does ("baseq3", then
    // the mod); what was known of the last ones is dropped at once. They are scanned once a title
    // or a picture is first asked for.
    void rescan(const QStringList& folders);
    // The same for the game folders of path, in its order; listed, when given, is what the
    // listing over path has just read of its archives (listedArt), so that none is read again.
    void rescan(const SearchPath& path, std::vector<ListedFolderArt> listed = {});
    // Knows nothing until the next rescan.
    void clear();

    // Whether the titles of the last rescan are known; titlesReady() is emitted when they are.
    bool hasTitles() const;
    // The map's title and description, when the data gives one; nothing before hasTitles(), and
    // then the scan is started.
    std::optional<MapTitle> title(const QString& map);
    // The map's picture, at most 256 pixels wide; a null image when it has none (or it was
    // refused). Nothing when it is not read yet: it is then read, and pictureReady(map) is emitted
    // once it is kept. The newest request is read first.
    //
    // The signals are emitted on the thread this was made on, from its event loop.
    std::optional<QImage> picture(const QString& map);

    // Starts the scan if it waits, then blocks until everything asked for is done; for tests and
    // benchmarks.
    void waitUntilIdle();

signals:
    void titlesReady();
    void pictureReady(const QString& map);

    // Emitted on the worker, each queued to this object's own thread, where it emits the public
    // signal of the same name: a receiver is then called where it lives, as from any widget.
    void titlesReadyOnWorker(QPrivateSignal);
    void pictureReadyOnWorker(const QString& map, QPrivateSignal);

private:
    // The background work: the scan when one is asked for, then the pictures wanted, newest
    // first, until nothing is left.
    void work();
    // With lock held: the scan of the folders of the last rescan, unless it was asked for.
    void startScan();
    // With lock held: forgets the last rescan and what was asked of it.
    void forget();

    const QString workingFolder;
    const QString programFolder;
    PictureCache pictures{pictureCacheBytes};

    mutable std::mutex lock; // over what follows
    // Counts rescans and clears, so that a result of an earlier one is dropped.
    quint64 generation = 0;
    // Set to end the scan under way, whose result would be dropped: when this goes, and at a
    // rescan or a clear; read by the scan between files.
    std::atomic<bool> abandonScan{false};
    // The folders of the last rescan; nothing after a clear.
    std::optional<SearchPath> folders;
    std::vector<ListedFolderArt> listedFiles;
    // Whether their scan was asked for: it is then queued, under way or done, and a picture
    // asked for waits for it.
    bool scanAsked = false;
    // The files of the search path, once found: pictures are read from them while the titles,
    // which take most of the scan, are still being read.
    std::shared_ptr<const GameFiles> found;
    std::shared_ptr<const MapTitles> titles;
    std::deque<QString> wanted; // newest first
    // Last, so that it goes first: its destructor waits for the task under way, which uses the
    // rest.
    SerialWork background{[this] { work(); }};
};

#pragma once

#include "base/SerialWork.h"
#include "gamefiles/FileIdentity.h"
#include "mapnames/MapNameCache.h"
#include "mapnames/MapOrigins.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

// What map tips read again of the listed archives, kept while each file keeps the identity it had
// then: the pointer resting on the map again, or on another entry of it, reads nothing. A small
// archive is read on the spot; a larger one, whose directory may hold a hundred thousand entries
// and take libzip half a second, on the worker pool, one at a time, waited for only briefly: the
// tip shows what is known and placesRead() tells when to show it again, on the thread this was
// made on.
//
// A file changed within two seconds of being read is read again next time (as MapNameCache keeps
// its archives), and what a read found of it is given to the next ask only.
class MapOriginReads : public QObject {
    Q_OBJECT
public:
    // The largest archive read on the asking thread: at most about ten thousand entries fit,
    // a few milliseconds' reading.
    static constexpr qint64 largestReadAtOnce = 1 << 20;

    explicit MapOriginReads(MapNameCache::Clock wallClock = MapNameCache::systemClock);
    MapOriginReads(const MapOriginReads&) = delete;
    MapOriginReads& operator=(const MapOriginReads&) = delete;
    // Waits for the archive being read, if any, and drops what is queued.
    ~MapOriginReads() override;

    // The places of name in the archive at path, the first keep of them kept: as kept from an
    // earlier read while the file is unchanged, else read. A larger archive is read elsewhere
    // and waited for until until; nothing when it is not read by then. What its read threw is
    // thrown here, by this ask or the next one of it, as a read on the spot would throw it.
    std::optional<SourcePlaces> placesIn(const QString& path, const QString& name, qsizetype keep,
                                         QDeadlineTimer until);

    // How many times an archive was read.
    std::size_t archivesRead() const;

signals:
    // An archive asked for is read: a tip shown without its places may be shown again.
    void placesRead();
    // Emitted on the worker, queued to this object's own thread, where it emits placesRead().
    void placesReadOnWorker(QPrivateSignal);

private:
    using Key = std::pair<QString, QString>; // the archive's path, the name
    struct Kept {
        qsizetype keep = 0;
        SourcePlaces places;
        std::optional<FileIdentity> identity; // set when the read may be kept
        std::exception_ptr failure;           // what the read threw, for the next ask only
    };
    // With lock held: what is kept for key, when it still holds; a read kept for the next ask
    // only is taken, and a read that failed is thrown.
    std::optional<SourcePlaces> takeKept(const Key& key, qsizetype keep,
                                         const std::optional<FileIdentity>& now);
    // Reads the archive; what it found is kept under key while the file is unchanged, or for
    // the next ask only when forNextAsk.
    SourcePlaces read(const Key& key, qsizetype keep, bool forNextAsk);
    // Reads the archives wanted, newest first, until none is left.
    void work();

    MapNameCache::Clock wallClock;
    mutable std::mutex lock; // over what follows
    std::condition_variable readDone;
    QHash<Key, Kept> kept;
    struct Wanted {
        Key key;
        qsizetype keep;
    };
    std::deque<Wanted> wanted;
    std::optional<Wanted> reading; // taken from wanted, being read
    std::size_t reads = 0;
    // Last, so that it goes first: its destructor waits for the read under way, which uses the
    // rest.
    SerialWork background{[this] { work(); }};
};

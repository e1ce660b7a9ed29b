#include "app/MapArt.h"

#include "mapart/LevelshotPicture.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <exception>

MapArt::MapArt(QString workingFolder, QString programFolder)
    : workingFolder(std::move(workingFolder)), programFolder(std::move(programFolder)) {}

MapArt::~MapArt() {
    {
        const std::lock_guard guard(lock);
        stopping = true;
        abandonScan = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

void MapArt::rescan(const QStringList& folders) {
    rescan(SearchPath::ofFolders(workingFolder, programFolder, folders));
}

void MapArt::rescan(const SearchPath& path) {
    {
        const std::lock_guard guard(lock);
        ++generation;
        abandonScan = true;
        scanPending = path;
        scanWanted.reset();
        scanned.reset();
        wanted.clear();
    }
    pictures.clear();
}

void MapArt::startScan() {
    if (!scanPending)
        return;
    scanWanted = std::exchange(scanPending, std::nullopt);
    // Started by the first thing asked: a run that asks nothing starts no thread.
    if (!worker.joinable())
        worker = std::thread([this] { work(); });
    wake.notify_all();
}

void MapArt::clear() {
    {
        const std::lock_guard guard(lock);
        ++generation;
        abandonScan = true;
        scanPending.reset();
        scanWanted.reset();
        scanned.reset();
        wanted.clear();
    }
    pictures.clear();
}

bool MapArt::hasTitles() const {
    const std::lock_guard guard(lock);
    return scanned != nullptr;
}

std::optional<MapTitle> MapArt::title(const QString& map) {
    std::shared_ptr<const Scanned> now;
    {
        const std::lock_guard guard(lock);
        startScan();
        now = scanned;
    }
    if (!now)
        return std::nullopt;
    if (const MapTitle* found = now->titles.find(map.toUtf8()))
        return *found;
    return std::nullopt;
}

std::optional<QImage> MapArt::picture(const QString& map) {
    if (std::optional<QImage> kept = pictures.find(map))
        return kept;
    {
        const std::lock_guard guard(lock);
        if (!scanPending && !scanWanted && !scanning && !scanned)
            return std::nullopt;
        startScan();
        std::erase(wanted, map);
        wanted.push_front(map);
        // Only the rows and tips shown now matter: a long scroll must not queue the whole list.
        if (wanted.size() > 64)
            wanted.pop_back();
    }
    wake.notify_all();
    return std::nullopt;
}

void MapArt::waitUntilIdle() {
    std::unique_lock guard(lock);
    startScan();
    idle.wait(guard, [&] { return !busy && !scanWanted && (wanted.empty() || !scanned); });
}

void MapArt::tell(std::function<void()> signal) {
    // Through the application's thread, not this object's: the form, and this with it, may be
    // made on a thread of its own at start-up, which has no event loop afterwards.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [self = QPointer<MapArt>(this), signal = std::move(signal)] {
            if (self)
                signal();
        },
        Qt::QueuedConnection);
}

void MapArt::work() {
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [&] { return stopping || scanWanted || (scanned && !wanted.empty()); });
        if (stopping)
            return;
        busy = true;
        const quint64 started = generation;
        if (scanWanted) {
            const SearchPath path = *std::exchange(scanWanted, std::nullopt);
            scanning = true;
            // Under the lock: a rescan from now on abandons this scan.
            abandonScan = false;
            guard.unlock();
            auto result = std::make_shared<Scanned>();
            // Titles and pictures only add to a map's tip: a scan that fails (its memory refused,
            // say) leaves them out instead of ending the program from this thread.
            try {
                result->files = GameFiles::scan(
                    path, {QByteArrayLiteral("levelshots/"), QByteArrayLiteral("scripts/")}, 2,
                    &abandonScan);
                result->titles = MapTitles::read(result->files, &abandonScan);
            } catch (const std::exception&) {
                result = std::make_shared<Scanned>();
            }
            guard.lock();
            scanning = false;
            // An abandoned scan is cut short: only a whole one is kept.
            if (generation == started && !stopping) {
                scanned = std::move(result);
                tell([this] { emit titlesReady(); });
            }
        } else {
            const QString map = wanted.front();
            wanted.pop_front();
            const std::shared_ptr<const Scanned> from = scanned;
            guard.unlock();
            QImage shot;
            try {
                shot = readLevelshot(from->files, map.toUtf8());
            } catch (const std::exception&) {
                // The tip shows the map without its picture, as for a damaged one.
            }
            guard.lock();
            if (generation == started) {
                pictures.insert(map, shot);
                tell([this, map] { emit pictureReady(map); });
            }
        }
        busy = false;
        idle.notify_all();
    }
}

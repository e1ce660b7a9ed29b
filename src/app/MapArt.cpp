#include "app/MapArt.h"

#include "mapart/LevelshotPicture.h"

#include <algorithm>
#include <exception>

MapArt::MapArt(QString workingFolder, QString programFolder)
    : workingFolder(std::move(workingFolder)), programFolder(std::move(programFolder)) {
    // Dropped by Qt when this goes first.
    connect(this, &MapArt::titlesReadyOnWorker, this, &MapArt::titlesReady, Qt::QueuedConnection);
    connect(this, &MapArt::pictureReadyOnWorker, this, &MapArt::pictureReady, Qt::QueuedConnection);
}

MapArt::~MapArt() {
    const std::lock_guard guard(lock);
    forget();
}

void MapArt::forget() {
    ++generation;
    abandonScan = true;
    folders.reset();
    listedFiles.clear();
    scanAsked = false;
    found.reset();
    titles.reset();
    wanted.clear();
}

void MapArt::rescan(const QStringList& folders) {
    rescan(SearchPath::ofFolders(workingFolder, programFolder, folders));
}

void MapArt::rescan(const SearchPath& path, std::vector<ListedFolderArt> listed) {
    {
        const std::lock_guard guard(lock);
        forget();
        folders = path;
        listedFiles = std::move(listed);
    }
    pictures.clear();
}

void MapArt::clear() {
    {
        const std::lock_guard guard(lock);
        forget();
    }
    pictures.clear();
}

void MapArt::startScan() {
    if (!folders || scanAsked)
        return;
    scanAsked = true;
    // Started by the first thing asked: a Get nobody looks at reads nothing more.
    background.run();
}

bool MapArt::hasTitles() const {
    const std::lock_guard guard(lock);
    return titles != nullptr;
}

std::optional<MapTitle> MapArt::title(const QString& map) {
    std::shared_ptr<const MapTitles> now;
    {
        const std::lock_guard guard(lock);
        startScan();
        now = titles;
    }
    if (!now)
        return std::nullopt;
    if (const MapTitle* title = now->find(map.toUtf8()))
        return *title;
    return std::nullopt;
}

std::optional<QImage> MapArt::picture(const QString& map) {
    if (std::optional<QImage> kept = pictures.find(map))
        return kept;
    {
        const std::lock_guard guard(lock);
        if (!folders)
            return std::nullopt;
        startScan();
        std::erase(wanted, map);
        wanted.push_front(map);
        // Only the rows and tips shown now matter: a long scroll must not queue the whole list.
        if (wanted.size() > 64)
            wanted.pop_back();
    }
    background.run();
    return std::nullopt;
}

void MapArt::waitUntilIdle() {
    {
        const std::lock_guard guard(lock);
        startScan();
    }
    background.waitUntilDone();
}

void MapArt::work() {
    // Small reads and a few directories: nearly all system calls, which the cores share.
    constexpr int threads = 4;
    // Pictures first, from the levelshots alone: the scripts, read after, are most of the work.
    const std::vector<QByteArray> pictureFolder{QByteArrayLiteral("levelshots/")};
    const std::vector<QByteArray> scriptFolder{QByteArrayLiteral("scripts/")};
    std::unique_lock guard(lock);
    for (;;) {
        const quint64 started = generation;
        if (scanAsked && !found) {
            const SearchPath path = *folders;
            // Handed over: the listing's archives are read once, by this scan.
            const std::vector<ListedFolderArt> listed = listedFiles;
            // Under the lock: a rescan from now on abandons this scan.
            abandonScan = false;
            guard.unlock();
            // Titles and pictures only add to a map's tip: a scan that fails (its memory refused,
            // say) leaves them out instead of ending the program from this thread.
            auto result = std::make_shared<GameFiles>();
            try {
                *result =
                    GameFiles::fromListing(path, listed, pictureFolder, threads, &abandonScan);
            } catch (const std::exception&) {
                *result = GameFiles();
            }
            guard.lock();
            // An abandoned scan is cut short: only a whole one is kept.
            if (generation == started && !abandonScan)
                found = std::move(result);
            else if (generation == started)
                return;
        } else if (found && !wanted.empty()) {
            const QString map = wanted.front();
            wanted.pop_front();
            const std::shared_ptr<const GameFiles> from = found;
            guard.unlock();
            QImage shot;
            try {
                shot = readLevelshot(*from, map.toUtf8());
            } catch (const std::exception&) {
                // The tip shows the map without its picture, as for a damaged one.
            }
            guard.lock();
            if (generation == started) {
                pictures.insert(map, shot);
                emit pictureReadyOnWorker(map, QPrivateSignal());
            }
        } else if (found && !titles) {
            const SearchPath path = *folders;
            // Handed over: the listing's archives are not needed after this.
            const std::vector<ListedFolderArt> listed = std::move(listedFiles);
            listedFiles.clear();
            guard.unlock();
            auto result = std::make_shared<MapTitles>();
            try {
                const GameFiles scripts =
                    GameFiles::fromListing(path, listed, scriptFolder, threads, &abandonScan);
                *result = MapTitles::read(scripts, &abandonScan, threads);
            } catch (const std::exception&) {
                *result = MapTitles();
            }
            guard.lock();
            if (generation == started && !abandonScan) {
                titles = std::move(result);
                emit titlesReadyOnWorker(QPrivateSignal());
            } else if (generation == started) {
                return;
            }
        } else {
            return;
        }
    }
}

#include "mapnames/MapList.h"

#include "base/Descriptor.h"
#include "base/PathIn.h"
#include "base/Spread.h"
#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/FolderSearch.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapName.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Entries no "map" command can reach give an empty name, which is not safe either.
void addMap(QStringList& names, QStringView path) {
    QString name = mapNameOf(path);
    if (isSafeMapName(name))
        names.append(std::move(name));
}

// The map names among an archive's entries.
QStringList mapsAmong(const QStringList& entries) {
    QStringList names;
    // Kept for as long as the cache lives, tens of thousands of them: no room to grow.
    names.reserve(entries.size());
    for (const QString& entryName : entries)
        addMap(names, entryName);
    return names;
}

// One archive's share of the listing, as the cache keeps it: valid while being listed when its
// maps may be kept under its identity.
using ArchiveResult = MapNameCache::Kept;

ArchiveResult resultOf(const QString& name, const ArchiveRead& read) {
    ArchiveResult result{
        name, read.identity.value_or(FileIdentity{}), {}, read.identity.has_value()};
    if (read.failure)
        // One bad download must not hide the other maps; the caller reports all failures once
        // the listing is complete.
        result.maps.setFailure(read.failure->path() + QStringLiteral(": ") +
                               read.failure->reason());
    else
        result.maps.setNames(mapsAmong(read.mapEntries));
    return result;
}

// The art the archives of one listing hold, as records for the cache (see
// MapNameCache::Folder::appendArtRecord), written by the listing's threads as they read them into
// one block made large enough for what most archives hold: one allocation per archive would cost
// tens of thousands of them, and a lock around one growing block kept the threads waiting on each
// other. Each thread takes room a few kilobytes at a time, so that no two write side by side;
// what does not fit is kept aside.
class ReadArt {
public:
    // Nothing is allocated until an archive is read: Get again mostly reads none.
    explicit ReadArt(std::size_t archives) : archives(archives) {}

    // Keeps what read holds of the art of archive i; for each i from one thread at most. A
    // failure of the art alone has no reason the cache holds, and is left for the map art to
    // read again.
    void add(std::size_t i, const ArchiveRead& read) {
        if (i >= archives || read.artState == ArtState::Unknown ||
            (read.artState == ArtState::Failed && !read.failure))
            return;
        std::call_once(made, [this] {
            at.assign(archives, 0);
            records = QByteArray(qsizetype(archives) * roomPerArchive, Qt::Uninitialized);
            room = records.data();
            end = records.size();
        });
        const qsizetype size = MapNameCache::Folder::artRecordSize(read.artState, read.art.size());
        Chunk& chunk = chunkOfThisThread();
        if (chunk.end - chunk.at < size) {
            clear(chunk);
            const qsizetype want = std::max(size, chunkSize);
            const qsizetype from = used.fetch_add(want, std::memory_order_relaxed);
            chunk = {std::min(from, end), std::min(from + want, end)};
        }
        if (chunk.end - chunk.at < size) {
            clear(chunk);
            const std::lock_guard<std::mutex> guard(lock);
            aside.push_back({i, {}});
            MapNameCache::Folder::appendArtRecord(aside.back().second, read.artState, read.art);
            return;
        }
        MapNameCache::Folder::writeArtRecord(room + chunk.at, read.artState, read.art);
        at[i] = std::uint32_t(chunk.at + 1);
        chunk.at += size;
    }
    // After every add: the records in one block, room nobody wrote cleared.
    QByteArray take() {
        for (Chunk& chunk : chunks)
            clear(chunk);
        records.truncate(std::min(used.load(), end));
        for (auto& [i, record] : aside) {
            if (records.size() + record.size() > qsizetype(0xFFFFFFF0u))
                continue;
            at[i] = std::uint32_t(records.size() + 1);
            records.append(record);
        }
        aside = {};
        return std::exchange(records, {});
    }
    // Where each archive's record starts in the block, plus one; 0 for none.
    const std::vector<std::uint32_t>& places() const { return at; }

private:
    // A levelshot and a script, the names shared in part, take about 36 bytes; room that is
    // never written costs no memory.
    static constexpr qsizetype roomPerArchive = 64;
    static constexpr qsizetype chunkSize = 4096;

    struct Chunk {
        qsizetype at = 0;
        qsizetype end = 0;
    };

    // Zeroes, which read as records of nothing, where the chunk was not written.
    void clear(Chunk& chunk) {
        std::fill(room + chunk.at, room + chunk.end, '\0');
        chunk = {};
    }

    // The room this thread writes into for this listing.
    Chunk& chunkOfThisThread() {
        thread_local std::uint64_t listing = 0;
        thread_local Chunk* mine = nullptr;
        if (listing != id) {
            const std::lock_guard<std::mutex> guard(lock);
            mine = &chunks.emplace_back();
            listing = id;
        }
        return *mine;
    }

    static inline std::atomic<std::uint64_t> listings{0};
    const std::uint64_t id = ++listings;
    const std::size_t archives;
    std::once_flag made;
    std::vector<std::uint32_t> at;
    QByteArray records;
    char* room = nullptr;
    qsizetype end = 0;
    std::atomic<qsizetype> used{0};
    std::mutex lock;          // over chunks and aside
    std::deque<Chunk> chunks; // one for each thread that wrote
    std::vector<std::pair<std::size_t, QByteArray>> aside;
};

// Where the archives of one folder are, and what an earlier listing kept of them.
struct FolderAt {
    QString path; // ends with "/"
    const MapNameCache::Folder* kept = nullptr;
    int fd = -1; // the folder opened, to look archives up without walking the whole path
    bool keepsArt = false;
};

// Whether the file of a kept entry is unchanged since it was read.
bool isUnchanged(const FolderAt& folder, const MapNameCache::Kept& kept) {
    if (!kept.valid)
        return false;
    const std::optional<FileIdentity> now = folder.fd >= 0
                                                ? FileIdentity::ofEntry(folder.fd, kept.name)
                                                : FileIdentity::ofPath(folder.path + kept.name);
    return now && *now == kept.identity;
}

ArchivePlace placeOf(const FolderAt& folder, const QString& name) {
    return {folder.path, name, folder.fd};
}

// Lists names[i] into results[i] and the art it holds into art, setting read[i] unless it came
// from the cache. inPlace: results are the cache's own entries for these very archives, and
// unchanged ones are left as they are.
// Looking archives up in the cache and reading plain archives are spread over threads; the rest
// goes through libzip on this thread: libzip converts every entry's date with mktime(), which
// holds a process-wide lock, and two threads reading archives through it were measured slower
// than one.
void listArchives(const FolderAt& folder, const std::vector<QString>& names,
                  std::vector<ArchiveResult>& results, ReadArt& art, std::vector<char>& read,
                  bool inPlace, int threads) {
    // Only a cache keeps the art: a listing without one reads none.
    static const std::vector<QByteArray> noFolders;
    const std::vector<QByteArray>& artFolders =
        folder.keepsArt ? ArchiveDirectory::artFolders() : noFolders;
    auto fromCache = [&](std::size_t i) {
        if (inPlace)
            return isUnchanged(folder, results[i]);
        const MapNameCache::Kept* kept = folder.kept ? folder.kept->find(i, names[i]) : nullptr;
        if (!kept || !isUnchanged(folder, *kept))
            return false;
        results[i] = *kept;
        return true;
    };
    // What the threads' own reader left to libzip: few archives, kept aside by index.
    std::mutex leftLock;
    std::vector<std::pair<std::size_t, ArchiveRead>> left;
    spread(names.size(), threads, [&](std::size_t i) {
        if (fromCache(i))
            return;
        read[i] = 1;
        // Each thread packs every archive's art into the same room.
        thread_local QByteArray room;
        ArchiveRead found = ArchiveDirectory::readPlain(placeOf(folder, names[i]), artFolders, true,
                                                        std::move(room));
        if (ArchiveDirectory::isLeft(found, artFolders)) {
            const std::lock_guard<std::mutex> guard(leftLock);
            left.emplace_back(i, std::move(found));
            return;
        }
        results[i] = resultOf(names[i], found);
        art.add(i, found);
        room = std::move(found.art);
    });
    // In the listing's order, whatever order the threads left them in.
    std::sort(left.begin(), left.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ZipReader reader;
    for (auto& [i, found] : left) {
        ArchiveDirectory::finishReading(found, placeOf(folder, names[i]), artFolders, reader);
        results[i] = resultOf(names[i], found);
        art.add(i, found);
        found = {};
    }
}

// Hands what one listing found in a folder to the cache, which keeps the archives it read only
// when their files have settled. The art of the others is kept too, as what this listing saw.
void keep(MapNameCache::Folder& kept, std::vector<ArchiveResult>& results, ReadArt& art,
          const std::vector<char>& read, bool inPlace, const timespec& start) {
    for (std::size_t i = 0; i < results.size(); ++i) {
        ArchiveResult& r = results[i];
        if (read[i] && r.valid && !MapNameCache::isSettled(r.identity, start)) {
            r.valid = false;
            r.identity = {};
        }
    }
    QByteArray records = art.take();
    const std::vector<std::uint32_t>& places = art.places();
    if (!inPlace) {
        kept.update(std::move(results), std::move(records), places);
        return;
    }
    bool anyRead = false;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (read[i]) {
            kept.keepArt(
                i, i >= places.size() || places[i] == 0
                       ? MapNameCache::Art{}
                       : MapNameCache::Folder::artRecordAt(records, qsizetype(places[i]) - 1));
            anyRead = true;
        }
    if (anyRead)
        kept.settleArt();
}

// The folder a search of relative under base reads when it exists as written, and its identity;
// nothing when it does not (the search may then take another folder, matched without regard to
// case).
std::optional<MapNameCache::Folder::ReadFrom> exactFolder(const QString& base,
                                                          const QString& relative) {
    MapNameCache::Folder::ReadFrom found;
    found.path = pathIn(base, relative);
    struct stat st {};
    if (::stat(QFile::encodeName(found.path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    found.identity = FileIdentity::of(st);
    return found;
}

} // namespace

int defaultListingThreads() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

void listFolderMaps(const QString& workingFolder, const QString& programFolder,
                    const QString& folder, MapListing& out, MapNameCache* cache, int threads) {
    listFolderMaps(SearchPath::GameFolder{folder, workingFolder, programFolder}, out, cache,
                   threads);
}

void listMaps(const SearchPath& path, MapListing& out, MapNameCache* cache, int threads) {
    out.sources.setSearchPath(path);
    for (const SearchPath::GameFolder& folder : path.listedOrder())
        listFolderMaps(folder, out, cache, threads);
}

void listFolderMaps(const SearchPath::GameFolder& gameFolder, MapListing& out, MapNameCache* cache,
                    int threads) {
    const QString& workingFolder = gameFolder.searchRoot;
    const QString& folder = gameFolder.name;
    // Taken before any archive is looked at, so that a change made while listing is never kept.
    const timespec start = cache ? cache->now() : timespec{};
    FolderAt at;
    at.path = gameFolder.read() + u'/';
    MapNameCache::Folder* kept = cache ? &cache->folder(at.path) : nullptr;
    at.keepsArt = kept != nullptr;
    // Taken before the folder is read: a change made while reading it changes it again.
    const std::optional<MapNameCache::Folder::ReadFrom> searched =
        kept ? exactFolder(workingFolder, folder) : std::nullopt;
    std::vector<QString> names;
    const bool sameEntries = searched && kept->readFrom() == searched;
    if (sameEntries) {
        // The folder holds the same entries as when the kept ones were listed: tens of thousands
        // of names are not read and matched again.
        names.reserve(kept->inOrder().size());
        for (const MapNameCache::Kept& k : kept->inOrder())
            names.push_back(k.name);
    } else {
        FolderSearch::search(workingFolder, pathIn(folder, u"*.pk3"),
                             FolderSearch::Request::AnyEntry,
                             [&](const FolderSearch::Entry& entry) {
                                 names.push_back(entry.name);
                                 return true;
                             });
        if (cache)
            cache->countFolderRead();
    }

    const bool keptNone = !kept || kept->isEmpty();
    if (!keptNone)
        at.kept = kept;
    // Opened once, so that each archive is looked up without walking the whole path.
    const Descriptor opened(names.empty() ? -1
                                          : ::open(QFile::encodeName(at.path).constData(),
                                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    at.fd = opened.fd;
    // Pressed again on the same archives, the cache's entries are brought up to date where they
    // are: no copy of tens of thousands of them.
    const bool inPlace = at.kept && (sameEntries || kept->holds(names));
    if (at.kept && !inPlace)
        kept->prepareLookUp();
    std::vector<ArchiveResult> listed;
    if (!inPlace)
        listed.resize(names.size());
    std::vector<ArchiveResult>& results = inPlace ? kept->inOrder() : listed;
    std::vector<char> read(names.size(), 0);
    ReadArt art(kept ? names.size() : 0);
    listArchives(at, names, results, art, read, inPlace, threads);

    // A source is only the archive's index, so that recording where each map comes from touches
    // no archive name; the names stay in the cache, or go with the listing when there is none.
    const auto archiveCount = qsizetype(names.size());
    const qint32 folderIndex = out.sources.addFolder(
        {folder, at.path, workingFolder, cache ? std::vector<QString>() : std::move(names), cache,
         archiveCount, gameFolder.inHome});
    names = {}; // each result holds its name
    qsizetype total = 0;
    for (const ArchiveResult& r : results)
        total += r.maps.nameCount();
    out.names.reserve(out.names.size() + total);
    out.origins.reserve(out.origins.size() + total);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ArchiveResult& r = results[i];
        if (r.maps.nameCount() > 0) {
            out.origins.insert(out.origins.size(), r.maps.nameCount(),
                               out.sources.addArchive(folderIndex, qint32(i)));
            out.names.append(r.maps.names());
        }
        const QString failure = r.maps.failure();
        if (!failure.isEmpty())
            out.failures.append(failure);
    }
    if (kept) {
        const auto archivesRead = std::size_t(std::count(read.begin(), read.end(), 1));
        cache->countReads(archivesRead);
        keep(*kept, results, art, read, inPlace, start);
        const bool settled = searched && MapNameCache::isSettled(searched->identity, start);
        // What the index file holds is behind once an archive was read, archives came, went or
        // moved, or the folder's identity is kept or dropped; an unchanged folder leaves it be.
        const bool entriesChanged = !inPlace && !(keptNone && archiveCount == 0);
        const bool sourceChanged =
            settled ? kept->readFrom() != searched : kept->readFrom().has_value();
        if (archivesRead > 0 || entriesChanged || sourceChanged)
            cache->setChangedSinceIndexed(true);
        kept->setReadFrom(settled ? searched : std::nullopt);
    }

    FolderSearch::search(workingFolder, pathIn(folder, u"maps/*.bsp"),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& entry) {
                             // A folder named like a map is nothing the engine can load.
                             if (!entry.isFolder && !entry.exactName)
                                 out.failures.append(
                                     pathIn(workingFolder, folder, u"maps", entry.name) +
                                     QStringLiteral(": the name is not valid UTF-8; rename the "
                                                    "file to use it"));
                             else if (!entry.isFolder)
                                 addMap(out.names, QString(QStringLiteral("maps/") + entry.name));
                             return true;
                         });
    // The folder's loose maps are one source.
    if (out.names.size() > out.origins.size())
        out.origins.insert(out.origins.size(), out.names.size() - out.origins.size(),
                           out.sources.addLooseMaps(folderIndex));
}

qint32 MapSources::addFolder(Folder folder) {
    folders.push_back(std::move(folder));
    return qint32(folders.size() - 1);
}

qint32 MapSources::addArchive(qint32 folder, qint32 archive) {
    sources.push_back({folder, archive});
    return size() - 1;
}

qint32 MapSources::addLooseMaps(qint32 folder) {
    sources.push_back({folder, -1});
    return size() - 1;
}

QString MapSources::archiveOf(qint32 source) const {
    const Source& s = sources[std::size_t(source)];
    const Folder& folder = folders[std::size_t(s.folder)];
    const auto at = std::size_t(s.archive);
    if (s.archive < 0)
        return {};
    if (!folder.cache)
        return at < folder.archives.size() ? folder.archives[at] : QString();
    const MapNameCache::Folder* kept = folder.cache->find(folder.archivePath);
    if (!kept || qsizetype(kept->inOrder().size()) != folder.archiveCount ||
        at >= kept->inOrder().size())
        return {};
    return kept->inOrder()[at].name;
}

QString MapSources::pathOf(qint32 source) const {
    const Folder& folder = folderOf(source);
    if (isLoose(source))
        return pathIn(folder.workingFolder, folder.name, u"maps");
    return folder.archivePath + archiveOf(source);
}

QString failureReport(const QStringList& failures) {
    if (failures.isEmpty())
        return {};
    return QStringLiteral("Some map archives could not be read:\n") + failures.join(u'\n');
}

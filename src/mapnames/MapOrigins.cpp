#include "mapnames/MapOrigins.h"

#include "base/PathIn.h"
#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/FolderSearch.h"
#include "gamefiles/SearchPath.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapName.h"

#include <QFile>
#include <algorithm>

// The order of the game folders and of the archives in each is SearchPath's. Within them, as
// ioquake3's file system searches (code/qcommon/files.c):
// - FS_LoadZipFile lowercases each entry name and puts it at the head of its hash chain, and
//   FS_FOpenFileReadDir takes the first entry of the chain that FS_FilenameCompare finds equal
//   (letters without regard to case, "\" = "/"): of two entries of one archive that name the same
//   map, the later one in the central directory is loaded.
// - A loose file is opened by its path as written ("maps/<name>.bsp"), so on a file system that
//   tells letter case apart only the file of exactly that name is found.

namespace {

// The archive's map entries in directory order, read as the listing reads them; throws
// ArchiveError for what cannot be read.
QStringList mapEntriesOf(const QString& path, std::optional<FileIdentity>* identity) {
    ArchiveRead read = ArchiveDirectory::read(ArchivePlace{{}, path}, {});
    if (read.failure)
        throw *read.failure;
    if (identity)
        *identity = read.identity;
    return std::move(read.mapEntries);
}

void keepPlace(SourcePlaces& places, SourcePlace place, qsizetype keep) {
    place.at = places.count++;
    if (place.loadable && !places.firstLoadable)
        places.firstLoadable = place;
    if (place.exact && !places.firstExact)
        places.firstExact = place;
    if (qsizetype(places.first.size()) < keep)
        places.first.push_back(std::move(place));
}

SourcePlaces archivePlaces(const QString& path, const QString& name, qsizetype keep,
                           std::optional<FileIdentity>* identity) {
    SourcePlaces out;
    QStringList entries;
    try {
        entries = mapEntriesOf(path, identity);
    } catch (const ArchiveError& e) {
        SourcePlace place;
        place.origin.file = path;
        place.origin.problem = e.reason();
        keepPlace(out, std::move(place), keep);
        return out;
    }
    // The later of two entries for the same map is the one the game finds first.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QString entryName = mapNameOf(entries[i]);
        if (entryName.isEmpty() || !sameMapForArchives(entryName, name))
            continue;
        SourcePlace place;
        place.origin.file = path;
        place.origin.entry = entries[i];
        place.exact = entryName == name;
        place.loadable = true;
        keepPlace(out, std::move(place), keep);
    }
    return out;
}

void loosePlaces(const MapSources::Folder& folder, const QString& name, qsizetype keep,
                 SourcePlaces& out) {
    const QString file = name + QStringLiteral(".bsp");
    const QString exactPath = pathIn(folder.workingFolder, folder.name, u"maps", file);
    FolderSearch::search(folder.workingFolder, pathIn(folder.name, u"maps/*.bsp"),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& entry) {
                             if (entry.isFolder || !entry.exactName ||
                                 mapNameOf(QString(QStringLiteral("maps/") + entry.name)) != name)
                                 return true;
                             SourcePlace place;
                             place.origin.file = FolderSearch::resolve(
                                 folder.workingFolder, pathIn(folder.name, u"maps", entry.name));
                             place.exact = true;
                             place.loadable = entry.name == file && place.origin.file == exactPath;
                             keepPlace(out, std::move(place), keep);
                             return true;
                         });
}

// What orders a source among the others.
struct SourceKey {
    qint32 source;
    SearchPath::Place place;
};

} // namespace

bool sameMapForArchives(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - u'a' + u'A');
        if (x != y)
            return false;
    }
    return true;
}

int compareArchiveNames(const QString& a, const QString& b) {
    return SearchPath::compareArchiveNames(a, b);
}

std::vector<qint32> inSearchOrder(const MapSources& sources, std::vector<qint32> candidates) {
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<SourceKey> keys;
    keys.reserve(candidates.size());
    for (const qint32 source : candidates) {
        if (!sources.contains(source))
            continue;
        const qsizetype folder = sources.searchIndexOf(sources.folderIndexOf(source));
        keys.push_back({source, sources.isLoose(source) ? SearchPath::Place::looseFiles(folder)
                                                        : SearchPath::Place::archiveIn(
                                                              folder, sources.archiveOf(source))});
    }
    const SearchPath& path = sources.searchPath();
    std::sort(keys.begin(), keys.end(), [&](const SourceKey& a, const SourceKey& b) {
        if (path.searchedBefore(a.place, b.place))
            return true;
        if (path.searchedBefore(b.place, a.place))
            return false;
        return a.source < b.source;
    });
    std::vector<qint32> ordered;
    ordered.reserve(keys.size());
    for (const SourceKey& key : keys)
        ordered.push_back(key.source);
    return ordered;
}

SourcePlaces placesIn(const MapSources& sources, qint32 source, const QString& name,
                      qsizetype keep) {
    if (!sources.isLoose(source))
        return archivePlaces(sources.pathOf(source), name, keep, nullptr);
    SourcePlaces places;
    loosePlaces(sources.folderOf(source), name, keep, places);
    return places;
}

SourcePlaces placesInArchive(const QString& path, const QString& name, qsizetype keep,
                             std::optional<FileIdentity>* identity) {
    return archivePlaces(path, name, keep, identity);
}

std::vector<MapOrigin> findMapOrigins(const MapSources& sources, const QString& name, qint32 own,
                                      std::vector<qint32> candidates) {
    std::vector<MapOrigin> origins;
    bool loaded = false;
    for (const qint32 source : inSearchOrder(sources, std::move(candidates))) {
        for (SourcePlace& place : placesIn(sources, source, name).first) {
            place.origin.listed = place.exact && source == own;
            place.origin.inHome = sources.folderOf(source).inHome;
            place.origin.loaded = place.loadable && !loaded;
            loaded = loaded || place.loadable;
            origins.push_back(std::move(place.origin));
        }
    }
    return origins;
}

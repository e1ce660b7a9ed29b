#include "mapnames/MapOrigins.h"

#include "base/PathIn.h"
#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/FolderSearch.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapName.h"

#include <QFile>
#include <algorithm>

// The order is the one ioquake3's file system searches (code/qcommon/files.c):
// - FS_Startup adds the base game's folder first and fs_game's last, and FS_AddGameDirectory puts
//   each addition at the head of the search path, so the mod is searched before baseq3.
// - FS_AddGameDirectory adds a folder's pk3 files in the order qsort(paksort) gives them, each at
//   the head, and then the folder itself at the head: the loose files of a folder come first, then
//   its archives from the last name in that order to the first ("pak8.pk3" before "pak0.pk3").
//   paksort is FS_PathCmp: bytes compared with a-z taken as A-Z and "\" and ":" as "/".
// - FS_LoadZipFile lowercases each entry name and puts it at the head of its hash chain, and
//   FS_FOpenFileReadDir takes the first entry of the chain that FS_FilenameCompare finds equal
//   (letters without regard to case, "\" = "/"): of two entries of one archive that name the same
//   map, the later one in the central directory is loaded.
// - A loose file is opened by its path as written ("maps/<name>.bsp"), so on a file system that
//   tells letter case apart only the file of exactly that name is found.
// Left out: fs_homepath and the other search roots (Steam, GOG), fs_basegame, pk3dir folders, and
// the restrictions of a pure server.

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

// FS_PathCmp over the names' bytes, which it reads as plain char: signed on the machines the game
// runs on, so bytes of non-ASCII letters sort before every ASCII character.
int compareNameBytes(const QByteArray& x, const QByteArray& y) {
    auto normal = [](const QByteArray& s, qsizetype i) {
        int c = i < s.size() ? static_cast<signed char>(s[i]) : 0;
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c == '\\' || c == ':')
            c = '/';
        return c;
    };
    for (qsizetype i = 0;; ++i) {
        const int c = normal(x, i);
        const int d = normal(y, i);
        if (c != d)
            return c < d ? -1 : 1;
        if (c == 0)
            return 0;
    }
}

// What orders a source among the others.
struct SourceKey {
    qint32 source;
    qint32 folder;
    bool archive;
    QString name;     // the archive's file name
    QByteArray bytes; // the same as the game compares it
};

// Whether a is searched before b.
bool searchedBefore(const SourceKey& a, const SourceKey& b) {
    if (a.folder != b.folder)
        return a.folder > b.folder; // the game folders are listed base game first
    if (a.archive != b.archive)
        return !a.archive;
    if (a.archive) {
        const int byName = compareNameBytes(a.bytes, b.bytes);
        if (byName != 0)
            return byName > 0;
        if (a.name != b.name)
            return a.name > b.name; // only for a stable order; the game keeps either
    }
    return a.source < b.source;
}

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
    return compareNameBytes(QFile::encodeName(a), QFile::encodeName(b));
}

std::vector<qint32> inSearchOrder(const MapSources& sources, std::vector<qint32> candidates) {
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<SourceKey> keys;
    keys.reserve(candidates.size());
    for (const qint32 source : candidates) {
        if (!sources.contains(source))
            continue;
        SourceKey key{source, sources.folderIndexOf(source), !sources.isLoose(source), {}, {}};
        if (key.archive) {
            key.name = sources.archiveOf(source);
            key.bytes = QFile::encodeName(key.name);
        }
        keys.push_back(std::move(key));
    }
    std::sort(keys.begin(), keys.end(), searchedBefore);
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
            place.origin.loaded = place.loadable && !loaded;
            loaded = loaded || place.loadable;
            origins.push_back(std::move(place.origin));
        }
    }
    return origins;
}

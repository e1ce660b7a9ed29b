#include "discovery/MapOrigins.h"

#include "base/PathIn.h"
#include "discovery/FolderSearch.h"
#include "discovery/MapName.h"
#include "discovery/ZipReader.h"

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

struct Found {
    MapOrigin origin;
    qint32 folder;
    bool archive;
    QString archiveName;
    qsizetype entry; // position among the archive's map entries
    bool loadable;
};

// Whether a is searched before b.
bool searchedBefore(const Found& a, const Found& b) {
    if (a.folder != b.folder)
        return a.folder > b.folder; // the game folders are listed base game first
    if (a.archive != b.archive)
        return !a.archive;
    if (a.archive) {
        const int byName = compareArchiveNames(a.archiveName, b.archiveName);
        if (byName != 0)
            return byName > 0;
        if (a.archiveName != b.archiveName)
            return a.archiveName > b.archiveName; // only for a stable order; the game keeps either
        return a.entry > b.entry;
    }
    return false;
}

void addArchiveEntries(const MapSources& sources, qint32 source, bool own, const QString& name,
                       std::vector<Found>& out) {
    const QString path = sources.pathOf(source);
    const qint32 folder = sources.folderIndexOf(source);
    const QString archive = sources.archiveOf(source);
    ZipReader reader;
    try {
        reader.open(path);
    } catch (const ArchiveError& e) {
        MapOrigin origin;
        origin.file = path;
        origin.problem = e.reason();
        out.push_back({origin, folder, true, archive, -1, false});
        return;
    }
    const QStringList entries = reader.mapEntries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString entryName = mapNameOf(entries[i]);
        if (entryName.isEmpty() || !sameMapForArchives(entryName, name))
            continue;
        MapOrigin origin;
        origin.file = path;
        origin.entry = entries[i];
        origin.listed = own && entryName == name;
        out.push_back({origin, folder, true, archive, i, true});
    }
}

void addLooseFiles(const MapSources& sources, qint32 source, bool own, const QString& name,
                   std::vector<Found>& out) {
    const MapSources::Folder& folder = sources.folderOf(source);
    const qint32 folderIndex = sources.folderIndexOf(source);
    const QString file = name + QStringLiteral(".bsp");
    const QString exactPath =
        pathIn(folder.workingFolder, folder.name) + QStringLiteral("/maps/") + file;
    FolderSearch::search(folder.workingFolder, QString(folder.name + QStringLiteral("/maps/*.bsp")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& entry) {
                             if (entry.isFolder || !entry.exactName ||
                                 mapNameOf(QString(QStringLiteral("maps/") + entry.name)) != name)
                                 return true;
                             MapOrigin origin;
                             origin.file = FolderSearch::resolve(
                                 folder.workingFolder,
                                 QString(folder.name + QStringLiteral("/maps/") + entry.name));
                             origin.listed = own;
                             const bool loadable = entry.name == file && origin.file == exactPath;
                             out.push_back({origin, folderIndex, false, QString(), 0, loadable});
                             return true;
                         });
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
    // FS_PathCmp reads the names' bytes as plain char, which is signed on the machines the game
    // runs on: bytes of non-ASCII letters sort before every ASCII character.
    const QByteArray x = QFile::encodeName(a);
    const QByteArray y = QFile::encodeName(b);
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

std::vector<MapOrigin> findMapOrigins(const MapSources& sources, const QString& name, qint32 own,
                                      std::vector<qint32> candidates) {
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<Found> found;
    for (const qint32 source : candidates) {
        if (!sources.contains(source))
            continue;
        if (sources.isLoose(source))
            addLooseFiles(sources, source, source == own, name, found);
        else
            addArchiveEntries(sources, source, source == own, name, found);
    }
    std::stable_sort(found.begin(), found.end(), searchedBefore);
    std::vector<MapOrigin> origins;
    origins.reserve(found.size());
    bool loaded = false;
    for (Found& f : found) {
        f.origin.loaded = f.loadable && !loaded;
        loaded = loaded || f.loadable;
        origins.push_back(std::move(f.origin));
    }
    return origins;
}

#include "gamefiles/SearchPath.h"

#include "base/PathIn.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <numeric>

// The order is the one ioquake3's file system searches (code/qcommon/files.c):
// - FS_Startup adds the base game's folder first and fs_game's last, and FS_AddGameDirectory puts
//   each addition at the head of the search path, so the mod is searched before the base game.
// - FS_AddGameDirectory adds a folder's pk3 files in the order qsort(paksort) gives them, each at
//   the head, and then the folder itself at the head: the loose files of a folder come first, then
//   its archives from the last name in that order to the first ("pak8.pk3" before "pak0.pk3").
//   paksort is FS_PathCmp: bytes compared with a-z taken as A-Z and "\" and ":" as "/".
// - Inside an archive, and for a loose file, the callers know what the engine takes: see
//   MapOrigins.cpp and GameFiles.cpp.
// - Quake3e (its files.c) searches every archive of the path before any loose file: its `path`
//   command lists the archives of each folder in the order above, then the folders themselves.
// - FS_Startup adds each game folder under fs_basepath, then under fs_homepath (unless the two
//   are the same folder), so a name's home folder is searched before its game folder.
// Left out: the other search roots (Steam, GOG), pk3dir folders, and the restrictions of a pure
// server.

namespace {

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

} // namespace

QString SearchPath::GameFolder::searched() const {
    return pathIn(searchRoot, name);
}

QString SearchPath::GameFolder::read() const {
    return pathIn(readRoot, name);
}

SearchPath SearchPath::ofFolders(const QString& searchRoot, const QString& readRoot,
                                 const QStringList& listed, const QString& homeFolder) {
    // The engine leaves the home folder out when it is the game folder itself.
    const bool withHome =
        !homeFolder.isEmpty() && QDir::cleanPath(homeFolder) != QDir::cleanPath(searchRoot);
    SearchPath path;
    auto add = [&](GameFolder folder) {
        if (std::find(path.searched.begin(), path.searched.end(), folder) == path.searched.end())
            path.searched.push_back(std::move(folder));
    };
    for (auto name = listed.crbegin(); name != listed.crend(); ++name) {
        if (withHome)
            add(GameFolder{*name, homeFolder, homeFolder, true});
        add(GameFolder{*name, searchRoot, readRoot, false});
    }
    return path;
}

SearchPath SearchPath::forGame(const QString& searchRoot, const QString& readRoot,
                               const QString& baseGame, const std::optional<QString>& mod,
                               const QString& homeFolder, EngineFamily engine) {
    QStringList listed{baseGame};
    if (mod && !mod->isEmpty() && *mod != baseGame)
        listed.append(*mod);
    return ofFolders(searchRoot, readRoot, listed, homeFolder).searchedBy(engine);
}

SearchPath& SearchPath::searchedBy(EngineFamily engine) {
    looseLast = engine == EngineFamily::Quake3e;
    return *this;
}

std::vector<SearchPath::Layer> SearchPath::layers() const {
    std::vector<Layer> out;
    for (qsizetype i = 0; i < qsizetype(searched.size()); ++i) {
        if (!looseLast)
            out.push_back({i, false});
        out.push_back({i, true});
    }
    if (looseLast)
        for (qsizetype i = 0; i < qsizetype(searched.size()); ++i)
            out.push_back({i, false});
    return out;
}

std::vector<SearchPath::GameFolder> SearchPath::listedOrder() const {
    return {searched.crbegin(), searched.crend()};
}

int SearchPath::compareArchiveNames(const QString& a, const QString& b) {
    return compareNameBytes(QFile::encodeName(a), QFile::encodeName(b));
}

std::vector<std::size_t> SearchPath::archiveSearchOrder(const std::vector<QString>& names) {
    // Each name encoded once: a folder may hold tens of thousands.
    std::vector<QByteArray> bytes;
    bytes.reserve(names.size());
    for (const QString& name : names)
        bytes.push_back(QFile::encodeName(name));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareNameBytes(bytes[a], bytes[b]) > 0;
    });
    return order;
}

void SearchPath::sortArchives(std::vector<QString>& names) {
    std::vector<QString> sorted;
    sorted.reserve(names.size());
    for (const std::size_t i : archiveSearchOrder(names))
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

SearchPath::Place SearchPath::Place::looseFiles(qsizetype folder) {
    return {folder, false, {}, {}};
}

SearchPath::Place SearchPath::Place::archiveIn(qsizetype folder, const QString& name) {
    return {folder, true, name, QFile::encodeName(name)};
}

bool SearchPath::searchedBefore(const Place& a, const Place& b) const {
    if (looseLast && a.archive != b.archive)
        return a.archive;
    if (a.folder != b.folder)
        return a.folder < b.folder;
    if (a.archive != b.archive)
        return !a.archive;
    if (!a.archive)
        return false;
    const int byName = compareNameBytes(a.nameBytes, b.nameBytes);
    if (byName != 0)
        return byName > 0;
    // Names the engine takes for the same: either may come first to it; this keeps one order.
    return a.archiveName > b.archiveName;
}

/*
 * Turns a map name into the candidate picture paths and takes the first one the game files hold.
 * The order of the paths alone decides which picture wins, so findLevelshot stops at the first
 * hit.
 */
#include "mapart/Levelshot.h"

#include "mapnames/MapName.h"

namespace {

// COM_GetExtension: what follows the last ".", when no "/" follows it.
QByteArrayView extensionOf(QByteArrayView path) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || path.lastIndexOf('/') > dot)
        return {};
    return path.sliced(dot + 1);
}

} // namespace

QList<QByteArray> levelshotPaths(QByteArrayView map) {
    QByteArray name = QByteArray("levelshots/").append(map);
    name.truncate(longestGamePath);
    // A view into name, which therefore must not change below; only the copy in base is shortened.
    const QByteArrayView extension = extensionOf(name);
    qsizetype own = -1;
    for (std::size_t i = 0; i < imageExtensions.size() && !extension.isEmpty(); ++i)
        if (normalGamePath(extension) == imageExtensions[i])
            own = qsizetype(i);
    QList<QByteArray> paths;
    QByteArray base = name;
    if (own >= 0) {
        paths.append(name);
        // "levelshots/x.jpg" has 16 bytes; less 3 for the extension and 1 for the dot, 12 remain:
        // "levelshots/x".
        base.truncate(name.size() - extension.size() - 1);
    }
    for (std::size_t i = 0; i < imageExtensions.size(); ++i)
        if (qsizetype(i) != own)
            paths.append(base + '.' + imageExtensions[i]);
    return paths;
}

std::optional<Levelshot> findLevelshot(const GameFiles& files, QByteArrayView map) {
    for (const QByteArray& path : levelshotPaths(map))
        if (std::optional<GameFile> file = files.find(path))
            return Levelshot{*std::move(file), normalGamePath(extensionOf(path))};
    return std::nullopt;
}

/*
 * Settles on one absolute path through a chain of choices, each returning as soon as it decides:
 * the fs_homepath override, then the old folder under home, then the XDG data folder. The overload
 * with a callback leaves the existence test to its caller; the other supplies a disk lookup.
 */
#include "gamefiles/HomeFolder.h"

#include "base/PathIn.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString absoluteIn(const QString& workingFolder, const QString& path) {
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    return QDir::cleanPath(pathIn(workingFolder, path));
}

} // namespace

QString homeFolderOf(const HomeFolderRules& rules, const QString& workingFolder,
                     const std::function<bool(const QString&)>& folderExists) {
    // An empty fs_homepath is no override: the engine then falls back to its own default.
    if (rules.fsHomepath && !rules.fsHomepath->isEmpty())
        return absoluteIn(workingFolder, *rules.fsHomepath);
    if (rules.home.isEmpty())
        return {};
    // Quake3e has no com_homepath; for the others an empty one means the default name.
    const bool namedByCvar =
        rules.family != EngineFamily::Quake3e && rules.comHomepath && !rules.comHomepath->isEmpty();
    const QString oldFolder =
        absoluteIn(workingFolder,
                   pathIn(rules.home, namedByCvar ? *rules.comHomepath : QStringLiteral(".q3a")));
    // The existence test comes last, so folderExists is not called when there is no XDG folder to
    // choose instead.
    if (!rules.xdgData || rules.family == EngineFamily::Quake3e || folderExists(oldFolder))
        return oldFolder;
    // An unset or relative value gives way to the default: home "/home/p" without com_homepath
    // ends in "/home/p/.local/share/Quake3".
    const QString dataHome = rules.xdgDataHome.startsWith(u'/')
                                 ? rules.xdgDataHome
                                 : pathIn(rules.home, u".local/share");
    return absoluteIn(workingFolder, pathIn(dataHome, namedByCvar ? *rules.comHomepath
                                                                  : QStringLiteral("Quake3")));
}

QString homeFolderOf(const HomeFolderRules& rules, const QString& workingFolder) {
    return homeFolderOf(rules, workingFolder,
                        [](const QString& path) { return QFileInfo(path).isDir(); });
}

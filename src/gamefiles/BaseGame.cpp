/*
 * Settles the base game from the listed names alone when it can, and reads folders on disk only
 * otherwise.
 */
#include "gamefiles/BaseGame.h"

#include "base/PathIn.h"
#include "gamefiles/FolderSearch.h"

namespace BaseGame {

QString defaultFor(const QString& workingFolder, const QStringList& archiveFolders) {
    // The comparison is case-sensitive: a listed "BaseQ3" goes through the loop instead.
    if (archiveFolders.contains(quake3))
        return quake3;
    for (const QString& folder : archiveFolders)
        if (FolderSearch::matchesWildcard(u"base*", folder) &&
            FolderSearch::anyMatchIn(pathIn(workingFolder, folder), u"pak0.pk3",
                                     FolderSearch::Request::AnyEntry))
            return folder;
    return quake3;
}

} // namespace BaseGame

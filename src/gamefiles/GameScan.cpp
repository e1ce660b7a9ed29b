#include "gamefiles/GameScan.h"

#include "base/FileKind.h"
#include "base/PathIn.h"
#include "files/TextFile.h"
#include "gamefiles/FolderSearch.h"
#include "gamefiles/NameOrder.h"
#include "gamefiles/ProgramFile.h"

#include <algorithm>

namespace GameScan {

namespace {

const QString baseFolder = QStringLiteral("baseq3");
const QString baseDisplayName = QStringLiteral("Quake lll Arena");

QString displayNameOf(const QString& folder, const QString& programFolder,
                      QStringList& unreadable) {
    if (folder == baseFolder)
        return baseDisplayName;
    const QString relative = pathIn(folder, u"description.txt");
    // Nearly always the description stands as written, and one look at that path tells whether it
    // is missing, a folder or a file. Only a path found missing is looked for in other letter
    // cases: whatever stands at the path as written is what the search would find first.
    QString path = pathIn(programFolder, relative);
    FileKind kind = fileKind(path);
    if (kind == FileKind::Missing) {
        path = FolderSearch::resolve(programFolder, relative);
        kind = fileKind(path);
    }
    // Only a file counts: a folder of that name, or nothing at all, leaves the folder's name.
    if (kind == FileKind::Missing || kind == FileKind::Folder)
        return folder;
    try {
        return TextFile::readLines(path, kind, descriptionLimit).join(QString());
    } catch (const TextFile::OpenError& e) {
        // One bad file in one mod must not keep the player from every other mod; the window
        // reports all of them once it is shown.
        unreadable.append(e.path() + QStringLiteral(": ") + e.reason());
        return folder;
    }
}

} // namespace

Mods scanMods(const QString& workingFolder, const QString& programFolder) {
    Mods found;
    FolderSearch::search(
        workingFolder, u"*", FolderSearch::Request::Folders, [&](const FolderSearch::Entry& e) {
            if (!e.isFolder || e.name == u"." || e.name == u"..")
                return true;
            if (!e.exactName) {
                found.undecodableFolders.append(pathIn(workingFolder, e.name));
                return true;
            }
            // The folder was just listed under this very name: no need to look it up again.
            if (FolderSearch::anyMatchIn(pathIn(workingFolder, e.name), u"*.pk3",
                                         FolderSearch::Request::AnyEntry))
                found.mods.append(Mod{
                    displayNameOf(e.name, programFolder, found.unreadableDescriptions), e.name});
            return true;
        });
    std::sort(found.mods.begin(), found.mods.end(),
              [](const Mod& a, const Mod& b) { return listsBefore(a.folder, b.folder); });
    return found;
}

QString unreadableDescriptionsReport(const QStringList& failures) {
    if (failures.isEmpty())
        return {};
    return QStringLiteral("Some mod descriptions could not be read; those mods are listed under "
                          "their folder names:\n") +
           failures.join(u'\n');
}

QString undecodableFoldersReport(const QStringList& folders) {
    if (folders.isEmpty())
        return {};
    return QStringLiteral("These folders have names that are not valid UTF-8 and are left out; "
                          "rename them to use them:\n") +
           folders.join(u'\n');
}

QStringList scanExecutables(const QString& workingFolder, const QString& ownName) {
    QStringList names;
    FolderSearch::search(workingFolder, u"*", FolderSearch::Request::AnyEntry,
                         [&](const FolderSearch::Entry& e) {
                             if (e.name == ownName || e.name == u"." || e.name == u"..")
                                 return true;
                             if (e.name.endsWith(u".exe") ||
                                 (!e.isFolder && isProgramFile(pathIn(workingFolder, e.name))))
                                 names.append(e.name);
                             return true;
                         });
    std::sort(names.begin(), names.end(), listsBefore);
    return names;
}

} // namespace GameScan

#include "discovery/MapList.h"

#include "discovery/FolderSearch.h"
#include "discovery/MapName.h"
#include "discovery/ZipReader.h"

void listFolderMaps(const QString& workingFolder, const QString& programFolder,
                    const QString& folder, MapListing& out) {
    // Entries no "map" command can reach give an empty name, which is not safe either.
    auto addMap = [&out](QStringView path) {
        QString name = mapNameOf(path);
        if (isSafeMapName(name))
            out.names.append(std::move(name));
    };

    ZipReader reader;
    const QString archiveFolder = programFolder + folder + u'/';
    FolderSearch::search(workingFolder, QString(folder + QStringLiteral("/*.pk3")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& entry) {
                             const QString path = archiveFolder + entry.name;
                             try {
                                 reader.open(path);
                                 for (const QString& entryName : reader.mapEntries())
                                     addMap(entryName);
                             } catch (const ArchiveError& e) {
                                 // One bad download must not hide the other maps; the caller
                                 // reports all failures once the listing is complete.
                                 out.failures.append(e.path() + QStringLiteral(": ") + e.reason());
                             }
                             return true;
                         });

    FolderSearch::search(workingFolder, QString(folder + QStringLiteral("/maps/*.bsp")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& entry) {
                             // A folder named like a map is nothing the engine can load.
                             if (!entry.isFolder)
                                 addMap(QString(QStringLiteral("maps/") + entry.name));
                             return true;
                         });
}

QString failureReport(const QStringList& failures) {
    if (failures.isEmpty())
        return {};
    return QStringLiteral("Some map archives could not be read:\n") + failures.join(u'\n');
}

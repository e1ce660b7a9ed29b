#pragma once

#include "gamefiles/SearchPath.h"
#include "mapnames/MapNameCache.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The maps of a game folder, as the Get button lists them: those inside its pk3 archives, then the
// loose ones in its "maps" folder.

// Where a listing found maps: each archive of a game folder, and each folder's loose maps. A
// source is two numbers, its folder and its archive's place among the archives the folder search
// found there. The archives' names are not copied: a listing with a cache finds them in the cache,
// whose entries for the folder are in that order until the next listing of the folder; one
// without keeps the folder search's.
class MapSources {
public:
    struct Folder {
        QString name;                  // as given to listFolderMaps
        QString archivePath;           // where its archives were read, ending with "/"
        QString workingFolder;         // where its loose maps were searched, in name/maps
        std::vector<QString> archives; // the archives' file names, when listed without a cache
        const MapNameCache* cache = nullptr; // else where they are
        qsizetype archiveCount = 0;
        bool inHome = false; // in the player's home folder: what the game downloaded

        bool operator==(const Folder&) const = default;
    };

    qint32 addFolder(Folder folder);
    // Each returns the new source's index; archive is an index into the folder's archives.
    qint32 addArchive(qint32 folder, qint32 archive);
    qint32 addLooseMaps(qint32 folder);

    qint32 size() const { return qint32(sources.size()); }
    // Folders are added as the list shows them, the base game first, and the engine searches the
    // last added first: a folder's index in the search path (SearchPath::folders()).
    qsizetype searchIndexOf(qint32 folder) const { return qsizetype(folders.size()) - 1 - folder; }
    // The search path the folders came from, for the order of the places in them.
    const SearchPath& searchPath() const { return path; }
    void setSearchPath(SearchPath searched) { path = std::move(searched); }
    // The folders, in the order they were added; a folder may have no source.
    qint32 folderCount() const { return qint32(folders.size()); }
    const Folder& folderAt(qint32 folder) const { return folders[std::size_t(folder)]; }
    // Whether source is the index of a source.
    bool contains(qint32 source) const { return source >= 0 && source < size(); }
    // For a source contained: its folder's index, the folder, whether it is the folder's loose
    // maps, and its archive's file name (empty for loose maps, and when the cache no longer holds
    // the archives of the listing).
    qint32 folderIndexOf(qint32 source) const { return sources[std::size_t(source)].folder; }
    const Folder& folderOf(qint32 source) const {
        return folders[std::size_t(folderIndexOf(source))];
    }
    bool isLoose(qint32 source) const { return sources[std::size_t(source)].archive < 0; }
    QString archiveOf(qint32 source) const;
    // The archive's full path, or the folder its loose maps were searched in.
    QString pathOf(qint32 source) const;

    bool operator==(const MapSources&) const = default;

private:
    struct Source {
        qint32 folder;
        qint32 archive; // -1 for the folder's loose maps

        bool operator==(const Source&) const = default;
    };
    std::vector<Source> sources;
    std::vector<Folder> folders;
    SearchPath path;
};

struct MapListing {
    QStringList names;
    // Where each name was found, parallel to names: an index into sources.
    QList<qint32> origins;
    MapSources sources;
    // "<archive path>: <reason>" for each archive that could not be read.
    QStringList failures;

    bool operator==(const MapListing&) const = default;
};

// How many threads a listing consults its cache on unless told: one per core, at most four.
int defaultListingThreads();

// Appends to out the maps of folder (a mod or baseq3): for each "*.pk3" found in
// workingFolder/folder, in the folder search's order, the names of its map entries (those below
// "maps/", see mapNameOf) in directory order, the archive being read from programFolder/folder;
// then the names of the files workingFolder/folder/maps/*.bsp.
// Each name's source is recorded in out.origins: the archive, or the folder's loose maps. Names
// that are not safe to hand to the game are left out, duplicates are kept. An archive that cannot
// be read is recorded in out.failures and the listing goes on. A missing folder adds nothing.
//
// With a cache, an archive whose file is unchanged since a listing with the same cache read it
// gives the names (or failure) read then, and the cache is brought up to date; the result is the
// same as without it. The cache is consulted on up to threads threads; the result does not depend
// on how many.
void listFolderMaps(const QString& workingFolder, const QString& programFolder,
                    const QString& folder, MapListing& out, MapNameCache* cache = nullptr,
                    int threads = defaultListingThreads());

// The same for one game folder of a search path: its entries searched in folder.searched(), its
// archives read in folder.read().
void listFolderMaps(const SearchPath::GameFolder& folder, MapListing& out,
                    MapNameCache* cache = nullptr, int threads = defaultListingThreads());

// Every game folder of path, as the list shows them: the base game first, the mod after it.
void listMaps(const SearchPath& path, MapListing& out, MapNameCache* cache = nullptr,
              int threads = defaultListingThreads());

// One error text naming every archive that could not be read, with its reason; empty when there
// are none.
QString failureReport(const QStringList& failures);

#pragma once

#include "discovery/MapNameCache.h"

#include <QString>
#include <QStringList>

// The maps of a game folder, as the Get button lists them: those inside its pk3 archives, then the
// loose ones in its "maps" folder.

struct MapListing {
    QStringList names;
    // "<archive path>: <reason>" for each archive that could not be read.
    QStringList failures;

    bool operator==(const MapListing&) const = default;
};

// How many threads a listing consults its cache on unless told: one per core, at most four.
int defaultListingThreads();

// Appends to out the maps of folder (a mod or baseq3): for each "*.pk3" found in
// workingFolder/folder, in the folder search's order, the names of its map entries (those below
// "maps/", see mapNameOf) in directory order, the archive being read from programFolder + folder
// (programFolder ends with "/"); then the names of the files workingFolder/folder/maps/*.bsp.
// Names that are not safe to hand to the game are left out, duplicates are kept. An archive that
// cannot be read is recorded in out.failures and the listing goes on. A missing folder adds
// nothing.
//
// With a cache, an archive whose file is unchanged since a listing with the same cache read it
// gives the names (or failure) read then, and the cache is brought up to date; the result is the
// same as without it. The cache is consulted on up to threads threads; the result does not depend
// on how many.
void listFolderMaps(const QString& workingFolder, const QString& programFolder,
                    const QString& folder, MapListing& out, MapNameCache* cache = nullptr,
                    int threads = defaultListingThreads());

// One error text naming every archive that could not be read, with its reason; empty when there
// are none.
QString failureReport(const QStringList& failures);

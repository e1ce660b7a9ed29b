#pragma once

#include "gamefiles/ArchiveArt.h"
#include "mapnames/MapList.h"

#include <QString>
#include <vector>

// What a listing read of its archives' files below levelshots/ and scripts/, for the map art to
// find the game's pictures and scripts without reading any archive again.

// One game folder of a listing.
struct ListedFolderArt {
    QString folder;      // as given to listFolderMaps
    QString looseFolder; // workingFolder/folder: where the game's loose files of it lie
    // Each archive the listing saw in the folder, in the listing's order (the folder search's,
    // not the game's search order): its full path and what the listing's cache holds of its art.
    // Unknown for every archive of a listing without a cache, and for those the cache could not
    // keep; the archives' names too are unknown once the cache's folder no longer holds the
    // listing's archives (another listing of it came since): then archives is empty and known
    // false.
    std::vector<ArchiveArt> archives;
    bool known = true;
};

// For each game folder the listing read, in the order it read them (baseq3, then the mod). Reads
// nothing: what a later listing with the same cache changed is not seen, so call it right after
// the listing.
std::vector<ListedFolderArt> listedArt(const MapListing& listing);

#pragma once

#include "mapnames/MapList.h"
#include "mapnames/MapOrigins.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The first places of a map name in the game's search order, for the map's tip. Which sources hold
// the name, and how often, the listing already says; only the sources whose places are shown are
// read again, so a map held by thousands of archives, or a hundred thousand times by one, costs
// a tip no more than one held a few times.

// An entry of the listing that the game may take for the name asked about: where it was listed,
// and whether by exactly that name (letter case included).
struct ListedEntry {
    qint32 source;
    bool exact;
};

struct FirstOrigins {
    // Every place when there are at most shown + 1 of them (complete), else the first shown, in
    // the order the game searches them; loaded and listed marked as findMapOrigins marks them.
    std::vector<MapOrigin> origins;
    bool complete = false;
    // When not complete: the copy the game loads and the place of the entry asked about, where
    // they are not among origins and are known.
    std::vector<MapOrigin> beyond;
    // How many places there are: those read again, and the listing's count for the others.
    qsizetype total = 0;
    // Whether the places read tell which copy the game loads, or that it loads none.
    bool loadKnown = true;
    // The archive whose places come next but are not at hand yet; empty when none. origins then
    // holds the places before it, and nothing is complete.
    QString pending;
};

// The places of an archive source, keeping the first keep of them; nothing when they are not at
// hand yet (being read elsewhere).
using ArchivePlacesOf = std::function<std::optional<SourcePlaces>(qint32 source, qsizetype keep)>;

// The places of name among the sources of the listed entries, own being the source of the entry
// asked about: each source read again in search order (archives through placesOf) until shown + 1
// places are known and the copy the game loads is found, or a few sources more were read in vain.
FirstOrigins findFirstMapOrigins(const MapSources& sources, const QString& name, qint32 own,
                                 const std::vector<ListedEntry>& listed, qsizetype shown,
                                 const ArchivePlacesOf& placesOf);

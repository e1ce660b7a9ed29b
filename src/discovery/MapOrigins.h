#pragma once

#include "discovery/MapList.h"

#include <QString>
#include <QStringView>
#include <vector>

// Where a listed map comes from, and which copy the game loads when several places hold a map
// of the same name. Nothing of this is kept by the listing beyond each name's source: the places
// are read again when asked for, one source at a time.

struct MapOrigin {
    QString file;        // the archive's full path, or the loose file's
    QString entry;       // the entry's path inside the archive; empty for a loose file
    QString problem;     // why the archive could not be read again; file alone is known then
    bool listed = false; // holds exactly the name asked about, in the source it was listed from
    bool loaded = false; // the copy the game loads for the name
};

// Whether the game takes the map names for the same map when it looks inside archives: letters
// A to Z match without regard to case ("\" and "/" are already one in a map name).
bool sameMapForArchives(QStringView a, QStringView b);

// Every place among the candidate sources (indices into sources, in any order, repeats allowed)
// that provides a map the game may take for name, in the order the game searches them; the
// first one it can open is marked loaded. own is the source the name was listed from.
std::vector<MapOrigin> findMapOrigins(const MapSources& sources, const QString& name, qint32 own,
                                      std::vector<qint32> candidates);

// How the game orders the archives of one folder by file name (see the .cpp): negative when a
// comes before b, 0 when they are the same name to it.
int compareArchiveNames(const QString& a, const QString& b);

#pragma once

#include "gamefiles/FileIdentity.h"
#include "mapnames/MapList.h"

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>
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
    bool inHome = false; // in the player's home folder, where the game puts what it downloads
};

// Whether the game takes the map names for the same map when it looks inside archives: letters
// A to Z match without regard to case ("\" and "/" are already one in a map name).
bool sameMapForArchives(QStringView a, QStringView b);

// Every place among the candidate sources (indices into sources, in any order, repeats allowed)
// that provides a map the game may take for name, in the order the game searches them; the
// first one it can open is marked loaded. own is the source the name was listed from.
std::vector<MapOrigin> findMapOrigins(const MapSources& sources, const QString& name, qint32 own,
                                      std::vector<qint32> candidates);

// How the game orders the archives of one folder by file name (SearchPath::compareArchiveNames):
// negative when a comes before b, 0 when they are the same name to it.
int compareArchiveNames(const QString& a, const QString& b);

// The distinct sources among these (indices into sources; those outside them dropped), in the
// order the game searches them.
std::vector<qint32> inSearchOrder(const MapSources& sources, std::vector<qint32> candidates);

// One place a source holds of a name. exact: it names the map exactly as asked (letter case
// included), which is what makes it the listed entry when the source is the one listed from.
// loadable: the game opens it by that name (an archive read again, or the loose file of exactly
// "maps/<name>.bsp").
struct SourcePlace {
    MapOrigin origin; // listed and loaded are left for the caller, who knows the whole order
    bool exact = false;
    bool loadable = false;
    qsizetype at = 0; // its place among the source's places, in search order
};

// The places one source holds of a name, in the order the game searches them: only the first few
// are kept, since one archive may name a map a hundred thousand times.
struct SourcePlaces {
    std::vector<SourcePlace> first; // at most the number asked for
    qsizetype count = 0;            // every place
    std::optional<SourcePlace> firstLoadable;
    std::optional<SourcePlace> firstExact;
};

// Reads source (which sources contains) again for the places of name: the archive's directory or
// the loose files of its folder, keeping the first keep places. An archive that cannot be read
// gives one place, its problem named.
SourcePlaces placesIn(const MapSources& sources, qint32 source, const QString& name,
                      qsizetype keep = std::numeric_limits<qsizetype>::max());

// The same for the archive at path; identity, when given, receives that of the file read (nothing
// when it could not be opened or read).
SourcePlaces placesInArchive(const QString& path, const QString& name, qsizetype keep,
                             std::optional<FileIdentity>* identity = nullptr);

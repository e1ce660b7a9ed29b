#pragma once

#include "app/Collation.h"
#include "app/MapArt.h"
#include "app/MapOriginReads.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "gamefiles/BaseGame.h"
#include "mapnames/MapList.h"
#include "mapnames/MapNameCache.h"
#include "mapnames/MapNameIndexFile.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <optional>

// The map to start on: MapBox and Get on the game options tab, the maps the last Get listed for the
// selected mod and where each comes from. Which mod that is the form tells it.
class MapChoice {
public:
    // cacheFolder keeps the map names between runs; empty for none.
    MapChoice(const QString& workingFolder, const QString& programFolder,
              const QString& cacheFolder, const Collation* collation);
    MapChoice(const MapChoice&) = delete;
    MapChoice& operator=(const MapChoice&) = delete;

    // Lists the maps of the base game and of modFolder; with no mod, those of the base game and
    // then the mod list's index error.
    void GetButtonClick(const std::optional<QString>& modFolder);
    // The base game whose maps the next Get lists under the mod's: baseq3 until told otherwise.
    void setBaseGame(const QString& folder) { baseGame = folder; }
    // The player's home folder the engine searches first, and how that engine orders what it
    // searches, for the next Get; none and ioquake3's until told.
    void setEngineSearch(const QString& homeFolder, EngineFamily engine) {
        searchHome = homeFolder;
        searchEngine = engine;
    }
    // Another mod is picked: MapBox holds the placeholder alone until the next Get.
    void forgetMaps();

    // A map as Tarvolin.ini remembers it: its name and the bytes the game looks it up by.
    struct Remembered {
        QString name;
        QByteArray gameName;
    };
    // The map of the last start of the selected mod, shown alone and selected until the next Get,
    // which keeps it selected while it is still listed; nothing is listed for it.
    void showRemembered(const Remembered& map);
    // The selected map as it would be remembered; nothing for the placeholder or a map that its
    // archive no longer holds.
    std::optional<Remembered> chosenMap() const;

    // Where the map at index in MapBox comes from: its archive and the entry inside it, or its
    // loose file; with the other places that hold a map of that name, in the order the game
    // searches them, and which one the game loads. Past placesShown + 1 places only the first
    // placesShown are named, then how many more there are, then the copy loaded and this entry
    // where they are among those. Empty for the placeholder.
    // An archive too large to read at once is waited for until readUntil; past it the tip names
    // the places before that archive and says it is being read, and originReads tells once it is.
    QString mapOrigin(int index, QDeadlineTimer readUntil = QDeadlineTimer::Forever) const;
    // Only the archive's path, or the folder of the loose map: what a list of every map can show
    // without reading an archive again. Empty for the placeholder and the remembered map.
    QString mapSource(int index) const;
    // Whether MapBox holds what a Get listed, rather than the placeholder or the remembered map
    // alone.
    bool listed() const { return listedByGet; }
    // The bytes the game looks the map at index in MapBox up by (see storedMapName): a loose map's
    // name in UTF-8, an archive entry's as the archive stores it. Nothing when its archive no
    // longer holds the map.
    std::optional<QByteArray> storedGameName(int index) const;
    // The same, throwing an Error that tells to press Get again instead of giving nothing.
    QByteArray gameNameOf(int index) const;

    static inline const QString MapListPlaceholder = QStringLiteral("-=List of maps=-");

    DropDownList MapBox;
    Button GetButton;

    // The map names of the archives the last Get read, so that the next one reads only those
    // that changed.
    MapNameCache MapNames;
    // Where MapNames is kept between runs: read at the first Get, written after a Get that
    // changed it.
    MapNameIndexFile MapIndex;
    // The titles and pictures of the maps the last Get listed.
    MapArt art;
    // What tips read again of the archives the last Get listed; a tip is asked for from const
    // code, and reading it again changes nothing the player sees.
    mutable MapOriginReads originReads;

    // How many places of a map a tip names before it counts the rest.
    static constexpr qsizetype placesShown = 5;

private:
    QString searchHome;
    EngineFamily searchEngine = EngineFamily::Ioquake3;
    const QString WorkingFolder;
    const QString ProgramFolder;
    QString baseGame = BaseGame::quake3;
    // What the last Get put in MapBox, to tell whether the next one would change it: the listing,
    // and MapBox's items then, which share their data with MapBox's until MapBox changes. MapBox's
    // tags index the listing's sources.
    MapListing shownMaps;
    QStringList shownItems;
    // What showRemembered shows, until the next Get or another mod.
    std::optional<Remembered> remembered;
    // Set by a Get, dropped with what it listed.
    bool listedByGet = false;
};

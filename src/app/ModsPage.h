#pragma once

#include "app/Collation.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "discovery/GameScan.h"
#include "discovery/MapList.h"
#include "discovery/MapNameIndexFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The mods, the selected mod's config files and its maps (the map list is drawn on the game
// options tab, but it belongs to the selected mod). Each listed mod is kept whole, its display name
// shown in ModList at the same place. It knows no other page: what a pick means for them the form
// says, through the two handlers below.
class ModsPage {
public:
    // cacheFolder keeps the map names between runs; empty for none.
    ModsPage(const QString& workingFolder, const QString& programFolder, const QString& cacheFolder,
             const Collation* collation);
    ModsPage(const ModsPage&) = delete;
    ModsPage& operator=(const ModsPage&) = delete;

    // Lists the mods found by the scan, in their order, each under its display name.
    void listMods(const QList<GameScan::Mod>& found);

    // Relists the selected mod's config files, unchecked.
    void ListModConfigs();
    // A config file just made in the selected mod's folder joins its list, unchecked, and the
    // other configs keep their check marks.
    void showNewConfig(const QString& name);
    void ModListClick();
    // Lists the maps of baseq3 and of the selected mod.
    void GetButtonClick();
    void ConfigsListBoxClickCheck();

    // Told after ModListClick listed another mod's configs, and after a check mark changed.
    std::function<void()> onModPicked;
    std::function<void()> onConfigsChecked;

    // Where the map at index in MapBox comes from: its archive and the entry inside it, or its
    // loose file; with every other place that holds a map of that name, in the order the game
    // searches them, and which one the game loads. Empty for the placeholder.
    QString mapOrigin(int index) const;
    // The bytes the game looks the map at index in MapBox up by (see storedMapName): a loose map's
    // name in UTF-8, an archive entry's as the archive stores it. Nothing when its archive no
    // longer holds the map.
    std::optional<QByteArray> storedGameName(int index) const;
    // The same, throwing an Error that tells to press Get again instead of giving nothing.
    QByteArray gameNameOf(int index) const;

    // The folder of the selected mod; nothing when no mod is selected.
    std::optional<QString> selectedFolder() const;
    // The same, throwing the list's index error when no mod is selected.
    QString selectedModFolder() const;
    // The listed mods and their folders, in ModList's order.
    const QList<GameScan::Mod>& listedMods() const { return listed; }
    QStringList folders() const;
    QStringList checkedConfigs() const;
    // The ModList index whose configs ConfigsListBox holds; -2 before the first listing.
    int lastModIndex() const { return lastListed; }

    static inline const QString MapListPlaceholder = QStringLiteral("-=List of maps=-");

    Page GameModsPage;
    ListBox ModList;
    CheckListBox ConfigsListBox;
    DropDownList MapBox;
    Button GetButton;

    // The map names of the archives the last Get read, so that the next one reads only those
    // that changed.
    MapNameCache MapNames;
    // Where MapNames is kept between runs: read at the first Get, written after a Get that
    // changed it.
    MapNameIndexFile MapIndex;

private:
    void resetMapBox();

    const QString WorkingFolder;
    const QString ProgramFolder;
    QList<GameScan::Mod> listed;
    int lastListed = -2;
    // What the last Get put in MapBox, to tell whether the next one would change it: the listing,
    // and MapBox's items then, which share their data with MapBox's until MapBox changes. MapBox's
    // tags index the listing's sources.
    MapListing shownMaps;
    QStringList shownItems;
};

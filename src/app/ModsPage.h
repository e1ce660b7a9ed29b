#pragma once

#include "app/controls/Collation.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "discovery/MapList.h"
#include "discovery/MapNameIndexFile.h"

#include <QString>
#include <QStringList>
#include <optional>

class TuningPage;
class ProgramOptionsPage;

// The mods, the selected mod's config files and its maps (the map list is drawn on the game
// options tab, but it belongs to the selected mod). The list of mod folders runs parallel to
// ModList by index; the other pages ask for the selected folder and the checked configs by name.
class ModsPage {
public:
    // cacheFolder keeps the map names between runs; empty for none.
    ModsPage(const QString& workingFolder, const QString& programFolder, const QString& cacheFolder,
             const Collation* collation, TuningPage& tuning, ProgramOptionsPage& programOptions);
    ModsPage(const ModsPage&) = delete;
    ModsPage& operator=(const ModsPage&) = delete;

    // Lists the mods found by the scan: their names in ModList, their folders beside.
    void listMods(const QStringList& names, const QStringList& folders);

    // Relists the selected mod's config files, unchecked.
    void ListModConfigs();
    // A config file just made in the selected mod's folder joins its list, unchecked, and the
    // other configs keep their check marks.
    void showNewConfig(const QString& name);
    void ModListClick();
    // Lists the maps of baseq3 and of the selected mod.
    void GetButtonClick();
    void ConfigsListBoxClickCheck();

    // Where the map at index in MapBox comes from: its archive and the entry inside it, or its
    // loose file; with every other place that holds a map of that name, in the order the game
    // searches them, and which one the game loads. Empty for the placeholder.
    QString mapOrigin(int index) const;

    // The folder of the selected mod; nothing when no mod is selected.
    std::optional<QString> selectedFolder() const;
    // The same, throwing the list's index error when no mod is selected.
    QString selectedModFolder() const;
    // The folder of each listed mod, in ModList's order.
    const QStringList& folders() const { return modFolders; }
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
    TuningPage& tuning;
    ProgramOptionsPage& programOptions;
    QStringList modFolders;
    int lastListed = -2;
    // What the last Get put in MapBox, to tell whether the next one would change it: the listing,
    // and MapBox's items then, which share their data with MapBox's until MapBox changes. MapBox's
    // tags index the listing's sources.
    MapListing shownMaps;
    QStringList shownItems;
};

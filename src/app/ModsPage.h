#pragma once

#include "app/Collation.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "gamefiles/GameScan.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The mods and the selected mod's config files. Each listed mod is kept whole, its display name
// shown in ModList at the same place. It knows no other page: what a pick means for them the form
// says, through the two handlers below.
class ModsPage {
public:
    ModsPage(const QString& workingFolder, const Collation* collation);
    ModsPage(const ModsPage&) = delete;
    ModsPage& operator=(const ModsPage&) = delete;

    // Lists the mods found by the scan, in their order, each under its display name.
    void listMods(const QList<GameScan::Mod>& found);
    // Lists the base game's folder first and the others in the scan's order, keeping the
    // selection and the configs listed. baseq3 keeps its place: a Quake III player's list stays
    // as it always was.
    void showBaseGameFirst(const QString& baseGame);

    // Relists the selected mod's config files, unchecked.
    void ListModConfigs();
    // A config file just made in the selected mod's folder joins its list, unchecked, and the
    // other configs keep their check marks.
    void showNewConfig(const QString& name);
    void ModListClick();
    void ConfigsListBoxClickCheck();

    // Told after ModListClick listed another mod's configs, and after a check mark changed.
    std::function<void()> onModPicked;
    std::function<void()> onConfigsChecked;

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

    Page GameModsPage;
    ListBox ModList;
    CheckListBox ConfigsListBox;

private:
    const QString WorkingFolder;
    QList<GameScan::Mod> scanned;
    QList<GameScan::Mod> listed;
    int lastListed = -2;
};

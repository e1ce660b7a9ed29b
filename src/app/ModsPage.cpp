// Picking a mod and its config files; the form tells the other pages.
#include "app/ModsPage.h"

#include "base/PathIn.h"
#include "gamefiles/BaseGame.h"
#include "gamefiles/FolderSearch.h"

#include <algorithm>

// Keeps the mods twice: scanned in the scan's order, and listed in the order ModList shows, so
// that a ModList row indexes listed directly. Picking another row relists that mod's .cfg files
// and then calls onModPicked. lastListed is the row whose configs are shown, so a reordering has
// to move it along with the selection.
ModsPage::ModsPage(const QString& workingFolder, const Collation* collation)
    : ConfigsListBox(collation), WorkingFolder(workingFolder) {}

void ModsPage::listMods(const QList<GameScan::Mod>& found) {
    scanned = found;
    listed = found;
    QStringList names;
    for (const GameScan::Mod& mod : found)
        names.append(mod.displayName);
    ModList.addAll(names);
}

void ModsPage::showBaseGameFirst(const QString& baseGame) {
    // Starts from the scan's order, not the shown one, so a base game moved up earlier returns to
    // its place.
    QList<GameScan::Mod> order = scanned;
    if (baseGame != BaseGame::quake3) {
        const auto first = std::find_if(order.begin(), order.end(), [&](const GameScan::Mod& m) {
            return m.folder == baseGame;
        });
        // Shifts the mods ahead of it down by one and keeps their order: A, B, C with C as base
        // game becomes C, A, B.
        if (first != order.end())
            std::rotate(order.begin(), first, first + 1);
    }
    const auto sameFolder = [](const GameScan::Mod& a, const GameScan::Mod& b) {
        return a.folder == b.folder;
    };
    if (std::equal(order.cbegin(), order.cend(), listed.cbegin(), listed.cend(), sameFolder))
        return;
    // Both rows are turned into folders while listed still has the old order; afterwards the same
    // numbers could mean other mods.
    const std::optional<QString> selected = selectedFolder();
    const auto indexOf = [&](const std::optional<QString>& folder) {
        for (qsizetype i = 0; folder && i < listed.size(); ++i)
            if (listed.at(i).folder == *folder)
                return int(i);
        return -1;
    };
    const std::optional<QString> configsOf = lastListed >= 0 && lastListed < listed.size()
                                                 ? std::optional(listed.at(lastListed).folder)
                                                 : std::nullopt;
    listed = std::move(order);
    QStringList names;
    for (const GameScan::Mod& mod : std::as_const(listed))
        names.append(mod.displayName);
    ModList.clear();
    ModList.addAll(names);
    ModList.setItemIndex(indexOf(selected));
    // The -2 from before the first listing stays, since indexOf would make it -1, the index that
    // stands for no selection.
    if (lastListed >= 0)
        lastListed = indexOf(configsOf);
}

QStringList ModsPage::folders() const {
    QStringList all;
    for (const GameScan::Mod& mod : listed)
        all.append(mod.folder);
    return all;
}

std::optional<QString> ModsPage::selectedFolder() const {
    const int index = ModList.itemIndex();
    if (index < 0 || index >= listed.size())
        return std::nullopt;
    return listed.at(index).folder;
}

QString ModsPage::selectedModFolder() const {
    if (std::optional<QString> folder = selectedFolder())
        return *folder;
    throw ItemList::indexError(ModList.itemIndex());
}

QStringList ModsPage::checkedConfigs() const {
    QStringList checked;
    for (int i = 0; i < ConfigsListBox.count(); ++i)
        if (ConfigsListBox.isChecked(i))
            checked.append(ConfigsListBox.item(i));
    return checked;
}

void ModsPage::ListModConfigs() {
    // Set before the folder lookup, which throws when no mod is selected.
    lastListed = ModList.itemIndex();
    ConfigsListBox.clear();
    QStringList configs;
    FolderSearch::search(WorkingFolder, pathIn(selectedModFolder(), u"*.cfg"),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& e) {
                             configs.append(e.name);
                             return true;
                         });
    ConfigsListBox.addAll(configs);
}

// Adds only while the selected row is the one whose configs are shown, and never a name twice.
void ModsPage::showNewConfig(const QString& name) {
    if (lastListed == ModList.itemIndex() && !ConfigsListBox.items().contains(name))
        ConfigsListBox.add(name);
}

void ModsPage::ModListClick() {
    if (ModList.itemIndex() == lastListed)
        return;
    // Relisted first, so the handler finds the new mod's configs, all unchecked.
    ListModConfigs();
    if (onModPicked)
        onModPicked();
}

void ModsPage::ConfigsListBoxClickCheck() {
    if (onConfigsChecked)
        onConfigsChecked();
}

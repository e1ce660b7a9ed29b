// Picking a mod: its config files, a fresh map list, the tuning page's values and the profile
// selector.
#include "app/ModsPage.h"

#include "app/ProgramOptionsPage.h"
#include "app/TuningPage.h"
#include "base/Error.h"
#include "discovery/FolderSearch.h"

ModsPage::ModsPage(const QString& workingFolder, const QString& programFolder,
                   const QString& cacheFolder, const Collation* collation, TuningPage& tuning,
                   ProgramOptionsPage& programOptions)
    : ConfigsListBox(collation), MapBox(collation), MapIndex(cacheFolder, programFolder),
      WorkingFolder(workingFolder), ProgramFolder(programFolder), tuning(tuning),
      programOptions(programOptions) {
    MapBox.setPinnedFirst(MapListPlaceholder);
    resetMapBox();
}

void ModsPage::listMods(const QStringList& names, const QStringList& folders) {
    modFolders = folders;
    ModList.addAll(names);
}

std::optional<QString> ModsPage::selectedFolder() const {
    const int index = ModList.itemIndex();
    if (index < 0 || index >= modFolders.size())
        return std::nullopt;
    return modFolders.at(index);
}

QString ModsPage::selectedModFolder() const {
    if (std::optional<QString> folder = selectedFolder())
        return *folder;
    throw Error(QStringLiteral("List index out of bounds (%1)").arg(ModList.itemIndex()));
}

QStringList ModsPage::checkedConfigs() const {
    QStringList checked;
    for (int i = 0; i < ConfigsListBox.count(); ++i)
        if (ConfigsListBox.isChecked(i))
            checked.append(ConfigsListBox.item(i));
    return checked;
}

void ModsPage::ListModConfigs() {
    lastListed = ModList.itemIndex();
    ConfigsListBox.clear();
    QStringList configs;
    FolderSearch::search(WorkingFolder, QString(selectedModFolder() + QStringLiteral("/*.cfg")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& e) {
                             configs.append(e.name);
                             return true;
                         });
    ConfigsListBox.addAll(configs);
}

void ModsPage::showNewConfig(const QString& name) {
    if (lastListed == ModList.itemIndex() && !ConfigsListBox.items().contains(name))
        ConfigsListBox.add(name);
}

void ModsPage::resetMapBox() {
    // What the last Get showed is gone, and its names need not stay in memory.
    // Dropped, not cleared: clearing a list that shares its data allocates a new one as large.
    shownMaps = {};
    shownItems = {};
    MapBox.clear();
    MapBox.add(MapListPlaceholder);
    MapBox.setItemIndex(0);
}

void ModsPage::ModListClick() {
    if (ModList.itemIndex() == lastListed)
        return;
    ListModConfigs();
    resetMapBox();
    tuning.loadModConfig();
    programOptions.switchToCustom();
}

void ModsPage::ConfigsListBoxClickCheck() {
    programOptions.switchToCustom();
}

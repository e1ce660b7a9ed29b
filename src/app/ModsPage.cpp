// Picking a mod and its config files; the form tells the other pages.
#include "app/ModsPage.h"

#include "base/PathIn.h"
#include "gamefiles/FolderSearch.h"

ModsPage::ModsPage(const QString& workingFolder, const Collation* collation)
    : ConfigsListBox(collation), WorkingFolder(workingFolder) {}

void ModsPage::listMods(const QList<GameScan::Mod>& found) {
    listed = found;
    QStringList names;
    for (const GameScan::Mod& mod : found)
        names.append(mod.displayName);
    ModList.addAll(names);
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

void ModsPage::showNewConfig(const QString& name) {
    if (lastListed == ModList.itemIndex() && !ConfigsListBox.items().contains(name))
        ConfigsListBox.add(name);
}

void ModsPage::ModListClick() {
    if (ModList.itemIndex() == lastListed)
        return;
    ListModConfigs();
    if (onModPicked)
        onModPicked();
}

void ModsPage::ConfigsListBoxClickCheck() {
    if (onConfigsChecked)
        onConfigsChecked();
}

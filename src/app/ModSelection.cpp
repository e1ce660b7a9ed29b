// Picking a mod: its config files, a fresh map list and the profile selector.
#include "app/TarvolinCode.h"
#include "base/Error.h"
#include "discovery/FolderSearch.h"

// Reacts to a pick in ModList by relisting that mod's .cfg files, putting MapBox back to its
// placeholder, loading the cvar config and moving ProfilesBox off whatever it showed. LastModIndex
// holds the row last listed, which lets a click on the same row end before any of this.
const QString& TMForm::selectedModFolder() const {
    const int index = ModList.itemIndex();
    if (index < 0 || index >= ModFolders.size())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return ModFolders.at(index);
}

void TMForm::ListModConfigs() {
    LastModIndex = ModList.itemIndex();
    ConfigsListBox.clear();
    QStringList configs;
    FolderSearch::search(WorkingFolder, QString(selectedModFolder() + QStringLiteral("/*.cfg")),
                         FolderSearch::Request::AnyEntry, [&](const FolderSearch::Entry& e) {
                             configs.append(e.name);
                             return true;
                         });
    ConfigsListBox.addAll(configs);
}

void TMForm::resetMapBox() {
    MapBox.clear();
    MapBox.add(MapListPlaceholder);
    MapBox.setItemIndex(0);
}

// Counted from the end, so the stored profiles ahead of it don't matter: with 5 entries it selects
// index 3.
void TMForm::switchToCustom() {
    ProfilesBox.setItemIndex(ProfilesBox.count() - 2);
}

void TMForm::ModListClick() {
    if (ModList.itemIndex() == LastModIndex)
        return;
    ListModConfigs();
    resetMapBox();
    LoadCvarConfig(cvarConfigPath(), true);
    switchToCustom();
}

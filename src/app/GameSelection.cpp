/*
 * Copies the pages' lists and selected indexes by value, so later picks there do not alter the
 * result.
 */
#include "app/GameSelection.h"

#include "app/GameOptions.h"
#include "app/ModsPage.h"

GameSelection GameSelection::of(const ModsPage& mods, const GameOptions& options) {
    GameSelection now;
    now.executables = options.ExecutableBox.items();
    now.executable = options.ExecutableBox.itemIndex();
    now.modFolders = mods.folders();
    now.mod = mods.ModList.itemIndex();
    now.configs = mods.ConfigsListBox.items();
    // Marks go in list order, since checkedConfigs pairs them with configs by index.
    for (int i = 0; i < mods.ConfigsListBox.count(); ++i)
        now.checked.append(mods.ConfigsListBox.isChecked(i));
    return now;
}

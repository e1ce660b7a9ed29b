#include "app/RememberedChoices.h"

#include "settings/ProfileRecord.h"
#include "settings/SettingsFile.h"

namespace {

// Selects the first entry for which the test holds, entry 0 when none does or nothing is stored.
template <typename Matches>
void selectStored(ItemList& list, const QString& stored, Matches matches) {
    if (list.count() == 0)
        return;
    int index = 0;
    if (!stored.isEmpty())
        for (int i = 0; i < list.count(); ++i)
            if (matches(i)) {
                index = i;
                break;
            }
    list.setItemIndex(index);
}

} // namespace

RememberedChoices::RememberedChoices(const QString& programFolder, const QLocale& locale,
                                     ModsPage& mods, GameOptions& gameOptions, Profiles& profiles)
    : programFolder(programFolder), historyOrder(locale), mods(mods), gameOptions(gameOptions),
      profiles(profiles) {
    historyOrder.setCaseSensitivity(Qt::CaseSensitive);
}

void RememberedChoices::restore() {
    ListBox& modList = mods.ModList;
    DropDownList& executables = gameOptions.ExecutableBox;
    const SettingsFile file(programFolder);
    if (!file.exists()) {
        if (modList.count() > 0) {
            modList.setItemIndex(0);
            mods.ListModConfigs();
        }
        executables.setItemIndex(0);
        profiles.listProfiles({});
        return;
    }

    const SettingsFile::Stored stored = file.read();
    profiles.listProfiles(stored.profiles);

    const SettingsFile::Choices& choices = stored.choices;
    selectStored(executables, choices.executable,
                 [&](int i) { return executables.item(i) == choices.executable; });
    selectStored(modList, choices.modFolder, [&](int i) {
        return i < mods.listedMods().size() && mods.listedMods().at(i).folder == choices.modFolder;
    });
    if (modList.count() > 0)
        mods.ListModConfigs();
    if (!choices.configs.isEmpty())
        for (int i = 0; i < mods.ConfigsListBox.count(); ++i)
            if (ProfileRecord::holds(choices.configs, mods.ConfigsListBox.item(i)))
                mods.ConfigsListBox.setChecked(i, true);

    profiles.showStoredProfile(choices.profile, GameSelection::of(mods, gameOptions));
    // The game keeps what the rules set in its own config (com_maxfps among them), so a box the
    // player unchecked must not come back checked behind his back.
    gameOptions.RulesBox.setChecked(choices.rulesChecked);

    gameOptions.CommandLine.items.addAll(stored.history);
}

void RememberedChoices::store() {
    const SettingsFile file(programFolder);
    SettingsFile::Choices choices;
    choices.executable = gameOptions.ExecutableBox.text();
    const bool withMod = mods.ModList.count() > 0;
    if (withMod) {
        choices.modFolder = mods.selectedModFolder();
        choices.configs = ProfileRecord::barList(mods.checkedConfigs());
    }
    choices.profile = profiles.ProfilesBox.text();
    choices.rulesChecked = gameOptions.RulesBox.isChecked();
    file.writeChoices(choices, gameOptions.ExecutableBox.count() > 0, withMod);

    // A command line already in the history keeps its place; only the control's text is emptied.
    EditableCombo& commandLine = gameOptions.CommandLine;
    const QString text = commandLine.text();
    for (const QString& entry : commandLine.items.items())
        if (historyOrder.compare(entry, text) == 0) {
            commandLine.setText({});
            break;
        }
    if (!commandLine.text().isEmpty())
        commandLine.items.insert(0, commandLine.text());
    file.writeHistory(commandLine.items.items());

    file.replaceProfiles(profiles.storedProfiles());
}

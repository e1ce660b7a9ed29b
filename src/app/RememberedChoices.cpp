// Tarvolin.ini at start and at Start: the last executable, mod, configs and profile, the
// command-line history and the profiles; and the three buttons that clear the history.
#include "app/TarvolinCode.h"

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

QStringList TMForm::checkedConfigs() const {
    QStringList checked;
    for (int i = 0; i < ConfigsListBox.count(); ++i)
        if (ConfigsListBox.isChecked(i))
            checked.append(ConfigsListBox.item(i));
    return checked;
}

void TMForm::RestoreSettings() {
    const SettingsFile file = settings();
    if (!file.exists()) {
        if (ModList.count() > 0) {
            ModList.setItemIndex(0);
            ListModConfigs();
        }
        ExecutableBox.setItemIndex(0);
        ProfilesBox.add(CustomProfile);
        ProfilesBox.add(DefaultProfile);
        switchToCustom();
        return;
    }

    const SettingsFile::Stored stored = file.read();
    ProfileRecords = stored.profiles;
    for (const QString& record : std::as_const(ProfileRecords))
        ProfilesBox.add(ProfileRecord::nameOf(record));
    ProfilesBox.add(CustomProfile);
    ProfilesBox.add(DefaultProfile);
    switchToCustom();

    const SettingsFile::Choices& choices = stored.choices;
    selectStored(ExecutableBox, choices.executable,
                 [&](int i) { return ExecutableBox.item(i) == choices.executable; });
    selectStored(ModList, choices.modFolder,
                 [&](int i) { return ModFolders.value(i) == choices.modFolder; });
    if (ModList.count() > 0)
        ListModConfigs();
    if (!choices.configs.isEmpty())
        for (int i = 0; i < ConfigsListBox.count(); ++i)
            if (ProfileRecord::holds(choices.configs, ConfigsListBox.item(i)))
                ConfigsListBox.setChecked(i, true);

    // The stored selection is only shown, not applied: the choices above stand. Without a
    // profile there is nothing to show but "Custom". A profile is shown only while it is what
    // Start would start: the stored choices may have been cleared or may name what is gone.
    if (!choices.profile.isEmpty() && ProfilesBox.count() > 2) {
        const int last = int(ProfilesBox.items().lastIndexOf(choices.profile));
        if (last >= 0 &&
            (last >= ProfileRecords.size() || profileMatchesChoices(ProfileRecords.at(last))))
            ProfilesBox.setItemIndex(last);
    }

    CommandLine.items.addAll(stored.history);
}

void TMForm::storeChoices() {
    const SettingsFile file = settings();
    SettingsFile::Choices choices;
    choices.executable = ExecutableBox.text();
    const bool withMod = ModList.count() > 0;
    if (withMod) {
        choices.modFolder = selectedModFolder();
        choices.configs = ProfileRecord::barList(checkedConfigs());
    }
    choices.profile = ProfilesBox.text();
    file.writeChoices(choices, ExecutableBox.count() > 0, withMod);

    // A command line already in the history keeps its place; only the control's text is emptied.
    const QString text = CommandLine.text();
    for (const QString& entry : CommandLine.items.items())
        if (historyOrder.compare(entry, text) == 0) {
            CommandLine.setText({});
            break;
        }
    if (!CommandLine.text().isEmpty())
        CommandLine.items.insert(0, CommandLine.text());
    file.writeHistory(CommandLine.items.items());

    file.replaceProfiles(ProfileRecords);
}

void TMForm::SaveSettings() {
    storeChoices();
    closing = true;
}

void TMForm::ClearCMDButtonClick() {
    CommandLine.setText({});
    CommandLine.items.clear();
    settings().eraseHistory();
}

void TMForm::ClearModButtonClick() {
    settings().clearMod();
}

void TMForm::ClearConfigsButtonClick() {
    settings().clearConfigs();
}

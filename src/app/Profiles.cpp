// Named profiles: one executable, one mod and its checked configs under a name, applied by
// picking the name in the profile selector and written to Tarvolin.ini at once.
#include "app/TarvolinCode.h"

namespace {

const QString attention = QStringLiteral("Attention!!!");

} // namespace

void TMForm::CreateButtonClick() {
    const QString name = ProfileNameEdit.text();
    if (!ProfileRecord::isValidName(name)) {
        ProfileNameEdit.setText({});
        return;
    }
    // A profile names a mod folder; without one there is nothing to store.
    if (ModList.count() == 0) {
        dialogs.showMessage(QStringLiteral("No mod was found!\nA profile cannot be created "
                                           "without a mod!"),
                            attention);
        return;
    }
    const int existing = int(ProfilesBox.items().indexOf(name));
    const bool update =
        existing >= 0 &&
        dialogs.askYesNo(
            QStringLiteral(
                "Profile with this name is already exist!\nWould you like to update this profile?"),
            attention);
    const QString record =
        ProfileRecord::build(name, ExecutableBox.text(), selectedModFolder(), checkedConfigs());
    if (existing >= 0 && !update)
        return;
    if (update) {
        ProfileRecords[existing] = record;
        ProfilesBox.setItemIndex(existing);
    } else {
        ProfileRecords.insert(0, record);
        ProfilesBox.insert(0, name);
        ProfilesBox.setItemIndex(0);
    }
    settings().updateProfiles(ProfileRecords);
}

void TMForm::DeleteButtonClick() {
    const int index = ProfilesBox.itemIndex();
    if (index < 0 || index >= ProfilesBox.count() - 2)
        return;
    ProfileRecords.removeAt(index);
    ProfilesBox.remove(index);
    switchToCustom();
    settings().replaceProfiles(ProfileRecords);
}

void TMForm::ProfilesBoxChange() {
    const QString picked = ProfilesBox.text();
    if (picked == CustomProfile)
        return;
    if (picked == DefaultProfile) {
        ExecutableBox.setItemIndex(0);
        if (ModList.count() > 0) {
            ModList.setItemIndex(0);
            ListModConfigs();
        } else {
            ConfigsListBox.clear();
        }
        return;
    }
    const int index = ProfilesBox.itemIndex();
    if (index < 0 || index >= ProfileRecords.size())
        return;
    const QString& record = ProfileRecords.at(index);
    const auto firstHeld = [&](const QStringList& candidates) {
        for (int i = 0; i < candidates.size(); ++i)
            if (ProfileRecord::holds(record, candidates.at(i)))
                return i;
        return -1;
    };
    const int executable = firstHeld(ExecutableBox.items());
    const int mod = firstHeld(ModFolders);
    if (executable < 0 || mod < 0) {
        switchToCustom();
        return;
    }
    ExecutableBox.setItemIndex(executable);
    ModList.setItemIndex(mod);
    ListModConfigs();
    for (int i = 0; i < ConfigsListBox.count(); ++i)
        ConfigsListBox.setChecked(i, ProfileRecord::holds(record, ConfigsListBox.item(i)));
}

void TMForm::ConfigsListBoxClickCheck() {
    switchToCustom();
}

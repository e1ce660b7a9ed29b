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
    const ProfileRecord::Choice choice = profileChoice(ProfileRecords.at(index));
    if (choice.executable < 0 || choice.mod < 0) {
        switchToCustom();
        return;
    }
    ExecutableBox.setItemIndex(choice.executable);
    ModList.setItemIndex(choice.mod);
    ListModConfigs();
    for (int i = 0; i < ConfigsListBox.count(); ++i)
        ConfigsListBox.setChecked(i, ProfileRecord::holds(choice.configs, ConfigsListBox.item(i)));
}

ProfileRecord::Choice TMForm::profileChoice(const QString& record) const {
    return ProfileRecord::choose(record, ExecutableBox.items(), ModFolders);
}

bool TMForm::profileMatchesChoices(const QString& record) const {
    const ProfileRecord::Choice choice = profileChoice(record);
    if (choice.executable < 0 || choice.mod < 0 || choice.executable != ExecutableBox.itemIndex() ||
        choice.mod != ModList.itemIndex())
        return false;
    for (int i = 0; i < ConfigsListBox.count(); ++i)
        if (ConfigsListBox.isChecked(i) !=
            ProfileRecord::holds(choice.configs, ConfigsListBox.item(i)))
            return false;
    return true;
}

void TMForm::ConfigsListBoxClickCheck() {
    switchToCustom();
}

// Named profiles: one executable, one mod and its checked configs under a name, applied by
// picking the name in the profile selector and written to Tarvolin.ini at once.
#include "app/GameOptions.h"
#include "app/ModsPage.h"
#include "app/ProgramOptionsPage.h"

namespace {

const QString attention = QStringLiteral("Attention!!!");

} // namespace

void ProgramOptionsPage::CreateButtonClick() {
    const QString name = ProfileNameEdit.text();
    if (!ProfileRecord::isValidName(name)) {
        ProfileNameEdit.setText({});
        return;
    }
    // A profile names a mod folder; without one there is nothing to store.
    if (mods.ModList.count() == 0) {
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
    const QString record = ProfileRecord::build(name, gameOptions.ExecutableBox.text(),
                                                mods.selectedModFolder(), mods.checkedConfigs());
    if (existing >= 0 && !update)
        return;
    if (update) {
        records[existing] = record;
        ProfilesBox.setItemIndex(existing);
    } else {
        records.insert(0, record);
        ProfilesBox.insert(0, name);
        ProfilesBox.setItemIndex(0);
    }
    settings().updateProfiles(records);
}

void ProgramOptionsPage::DeleteButtonClick() {
    const int index = ProfilesBox.itemIndex();
    if (index < 0 || index >= ProfilesBox.count() - 2)
        return;
    records.removeAt(index);
    ProfilesBox.remove(index);
    switchToCustom();
    settings().replaceProfiles(records);
}

void ProgramOptionsPage::ProfilesBoxChange() {
    const QString picked = ProfilesBox.text();
    if (picked == CustomProfile)
        return;
    if (picked == DefaultProfile) {
        gameOptions.ExecutableBox.setItemIndex(0);
        if (mods.ModList.count() > 0) {
            mods.ModList.setItemIndex(0);
            mods.ListModConfigs();
        } else {
            mods.ConfigsListBox.clear();
        }
        return;
    }
    const int index = ProfilesBox.itemIndex();
    if (index < 0 || index >= records.size())
        return;
    const ProfileRecord::Choice choice = profileChoice(records.at(index));
    if (choice.executable < 0 || choice.mod < 0) {
        switchToCustom();
        return;
    }
    gameOptions.ExecutableBox.setItemIndex(choice.executable);
    mods.ModList.setItemIndex(choice.mod);
    mods.ListModConfigs();
    for (int i = 0; i < mods.ConfigsListBox.count(); ++i)
        mods.ConfigsListBox.setChecked(
            i, ProfileRecord::holds(choice.configs, mods.ConfigsListBox.item(i)));
}

ProfileRecord::Choice ProgramOptionsPage::profileChoice(const QString& record) const {
    return ProfileRecord::choose(record, gameOptions.ExecutableBox.items(), mods.folders());
}

bool ProgramOptionsPage::profileMatchesChoices(const QString& record) const {
    const ProfileRecord::Choice choice = profileChoice(record);
    if (choice.executable < 0 || choice.mod < 0 ||
        choice.executable != gameOptions.ExecutableBox.itemIndex() ||
        choice.mod != mods.ModList.itemIndex())
        return false;
    for (int i = 0; i < mods.ConfigsListBox.count(); ++i)
        if (mods.ConfigsListBox.isChecked(i) !=
            ProfileRecord::holds(choice.configs, mods.ConfigsListBox.item(i)))
            return false;
    return true;
}

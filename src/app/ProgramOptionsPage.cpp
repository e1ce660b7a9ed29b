// The program options page: the profile selector's fixed entries and the three buttons that clear
// the remembered choices.
#include "app/ProgramOptionsPage.h"

ProgramOptionsPage::ProgramOptionsPage(const QString& programFolder, Dialogs& dialogs)
    : ProgramFolder(programFolder), dialogs(dialogs) {}

void ProgramOptionsPage::listProfiles(const QStringList& stored) {
    records = stored;
    for (const QString& record : std::as_const(records))
        ProfilesBox.add(ProfileRecord::nameOf(record));
    ProfilesBox.add(CustomProfile);
    ProfilesBox.add(DefaultProfile);
    switchToCustom();
}

void ProgramOptionsPage::showStoredProfile(const QString& name) {
    // The stored selection is only shown, not applied: the choices above stand. Without a
    // profile there is nothing to show but "Custom". A profile is shown only while it is what
    // Start would start: the stored choices may have been cleared or may name what is gone.
    if (!name.isEmpty() && ProfilesBox.count() > 2) {
        const int last = int(ProfilesBox.items().lastIndexOf(name));
        if (last >= 0 &&
            (last >= records.size() || profileMatchesChoices(records.at(last), currentSelection())))
            ProfilesBox.setItemIndex(last);
    }
}

void ProgramOptionsPage::switchToCustom() {
    ProfilesBox.setItemIndex(ProfilesBox.count() - 2);
}

void ProgramOptionsPage::ClearCMDButtonClick() {
    if (onHistoryErased)
        onHistoryErased();
    settings().eraseHistory();
}

void ProgramOptionsPage::ClearModButtonClick() {
    settings().clearMod();
}

void ProgramOptionsPage::ClearConfigsButtonClick() {
    settings().clearConfigs();
}

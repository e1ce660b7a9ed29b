// Named profiles: one executable, one mod and its checked configs under a name, applied by picking
// the name in the profile selector and written to Tarvolin.ini at once; and the selector's fixed
// entries.
#include "app/Profiles.h"

namespace {

const QString attention = QStringLiteral("Attention!!!");

} // namespace

Profiles::Profiles(const QString& programFolder, Dialogs& dialogs)
    : ProgramFolder(programFolder), dialogs(dialogs) {}

void Profiles::listProfiles(const QList<Profile>& stored) {
    profiles = stored;
    for (const Profile& profile : std::as_const(profiles))
        ProfilesBox.add(profile.name());
    ProfilesBox.add(CustomProfile);
    ProfilesBox.add(DefaultProfile);
    switchToCustom();
}

void Profiles::showStoredProfile(const QString& name, const GameSelection& now) {
    // The stored selection is only shown, not applied: the choices above stand. Without a
    // profile there is nothing to show but "Custom". A profile is shown only while it is what
    // Start would start: the stored choices may have been cleared or may name what is gone.
    if (!name.isEmpty() && ProfilesBox.count() > 2) {
        const int last = int(ProfilesBox.items().lastIndexOf(name));
        if (last >= 0 && (last >= profiles.size() || profileMatchesChoices(profiles.at(last), now)))
            ProfilesBox.setItemIndex(last);
    }
}

void Profiles::switchToCustom() {
    ProfilesBox.setItemIndex(ProfilesBox.count() - 2);
}

void Profiles::CreateButtonClick(const GameSelection& now) {
    const QString name = ProfileNameEdit.text();
    if (!Profile::isValidName(name)) {
        ProfileNameEdit.setText({});
        return;
    }
    // A profile names a mod folder; without one there is nothing to store.
    if (now.modFolders.isEmpty()) {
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
    const Profile profile(name, now.executableName(), now.modFolder(), now.checkedConfigs());
    if (existing >= 0 && !update)
        return;
    if (update) {
        profiles[existing] = profile;
        ProfilesBox.setItemIndex(existing);
    } else {
        profiles.insert(0, profile);
        ProfilesBox.insert(0, name);
        ProfilesBox.setItemIndex(0);
    }
    settings().updateProfiles(profiles);
}

void Profiles::DeleteButtonClick() {
    const int index = ProfilesBox.itemIndex();
    if (index < 0 || index >= ProfilesBox.count() - 2)
        return;
    profiles.removeAt(index);
    ProfilesBox.remove(index);
    switchToCustom();
    settings().replaceProfiles(profiles);
}

std::optional<ProfileRecord::Choice> Profiles::ProfilesBoxChange(const GameSelection& now) {
    const QString picked = ProfilesBox.text();
    if (picked == CustomProfile)
        return std::nullopt;
    if (picked == DefaultProfile)
        return ProfileRecord::Choice{0, 0, {}};
    const int index = ProfilesBox.itemIndex();
    if (index < 0 || index >= profiles.size())
        return std::nullopt;
    const ProfileRecord::Choice choice = profileChoice(profiles.at(index), now);
    if (choice.executable < 0 || choice.mod < 0) {
        switchToCustom();
        return std::nullopt;
    }
    return choice;
}

ProfileRecord::Choice Profiles::profileChoice(const Profile& profile, const GameSelection& now) {
    return profile.choose(now.executables, now.modFolders);
}

bool Profiles::profileMatchesChoices(const Profile& profile, const GameSelection& now) const {
    const ProfileRecord::Choice choice = profileChoice(profile, now);
    if (choice.executable < 0 || choice.mod < 0 || choice.executable != now.executable ||
        choice.mod != now.mod)
        return false;
    for (qsizetype i = 0; i < now.configs.size(); ++i)
        if (now.checked.value(i) != ProfileRecord::holds(choice.configs, now.configs.at(i)))
            return false;
    return true;
}

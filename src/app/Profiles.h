#pragma once

#include "app/Dialogs.h"
#include "app/GameSelection.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "settings/Profile.h"
#include "settings/ProfileRecord.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <QStringList>
#include <optional>

// The profiles: a name for an executable, a mod and its checked configs, picked in ProfilesBox
// above every page and made or deleted on the program options page. The stored profiles run
// parallel to ProfilesBox's first entries. What the other pages show it reads and sets through the
// form's two handlers below.
class Profiles {
public:
    Profiles(const QString& programFolder, Dialogs& dialogs);
    Profiles(const Profiles&) = delete;
    Profiles& operator=(const Profiles&) = delete;

    // Stores what now selects under the name in ProfileNameEdit.
    void CreateButtonClick(const GameSelection& now);
    void DeleteButtonClick();
    // What picking the profile in ProfilesBox selects among what now lists: the stored profile's
    // executable, mod and configs, or the first executable and mod for "Default". Nothing for
    // "Custom", or when the profile names what is not listed; "Custom" is then shown.
    std::optional<ProfileRecord::Choice> ProfilesBoxChange(const GameSelection& now);

    // Lists the stored profiles, then "Custom" and "Default", and shows "Custom".
    void listProfiles(const QList<Profile>& stored);
    // Shows the named profile while it is what now would start; "Custom" stays otherwise.
    void showStoredProfile(const QString& name, const GameSelection& now);
    // Shows "Custom" in ProfilesBox: the choices no longer match a stored profile.
    void switchToCustom();
    const QList<Profile>& storedProfiles() const { return profiles; }

    static inline const QString& CustomProfile = ProfileRecord::custom;
    static inline const QString& DefaultProfile = ProfileRecord::defaults;

    DropDownList ProfilesBox;
    Edit ProfileNameEdit;
    Button CreateButton;
    Button DeleteButton;

private:
    SettingsFile settings() const { return SettingsFile(ProgramFolder); }
    // What the record selects among the listed executables and mod folders.
    static ProfileRecord::Choice profileChoice(const Profile& profile, const GameSelection& now);
    // Whether picking the record would leave the executable, the mod and every check mark as they
    // are.
    bool profileMatchesChoices(const Profile& profile, const GameSelection& now) const;

    const QString ProgramFolder;
    Dialogs& dialogs;
    QList<Profile> profiles;
};

#pragma once

#include "app/Dialogs.h"
#include "app/GameLocation.h"
#include "app/controls/Collation.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "app/controls/Static.h"
#include "app/controls/TrackBar.h"
#include "app/controls/UpDown.h"
#include "app/controls/ValueTable.h"
#include "discovery/MapNameCache.h"
#include "launch/ProcessStart.h"
#include "settings/ProfileRecord.h"
#include "settings/SettingsFile.h"
#include "tuning/CvarCatalogue.h"
#include "tuning/CvarSelection.h"
#include "tuning/ValueTextFormat.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <memory>

// The main window as plain state: one model per control, the lists that run parallel to them, and
// the handlers. Building it scans the game folder; FormCreate then runs once before it is shown.
class TMForm {
public:
    // Throws when the game folder cannot be scanned (a description that cannot be read).
    TMForm(const GameLocation& location, Dialogs& dialogs,
           const QLocale& locale = QLocale::system());
    TMForm(const TMForm&) = delete;
    TMForm& operator=(const TMForm&) = delete;

    // The creation event, after the constructor and before the window is first shown.
    void FormCreate();
    // Once the window is first on screen: tells what start-up found wrong without stopping for
    // it, a description that could not be read or a folder holding neither a mod nor an engine.
    // Later calls tell nothing.
    void FormShow();

    // Relists the selected mod's config files, unchecked.
    void ListModConfigs();
    void ModListClick();
    // Lists the maps of baseq3 and of the selected mod.
    void GetButtonClick();
    // Starts the selected engine with the parameter text of the current choices, then saves them.
    void StartButtonClick();

    // The choices of the last Start, the history and the profiles, from Tarvolin.ini.
    void RestoreSettings();
    // Stores the choices, the history and the profiles, then closes the window.
    void SaveSettings();
    void ClearCMDButtonClick();
    void ClearModButtonClick();
    void ClearConfigsButtonClick();

    // Reads a cvar config into the tuning page's values, after setting every value to its
    // catalogue minimum when reset is on; then shows the current row's value.
    void LoadCvarConfig(const QString& path, bool reset);
    void MorvexLoadButtonClick();
    void MorvexSaveButtonClick();
    // The table asks before it moves its current row to row; canSelect stays on.
    void MorvexCvarTableSelectCell(int column, int row, bool& canSelect);
    void MorvexUpDownClick(UpDown::Arrow button);
    // key is a virtual-key code: 38 is the up arrow, 40 the down arrow.
    void MorvexValueKeyDown(int key);
    void MorvexTrackBarChange();

    void CreateButtonClick();
    void DeleteButtonClick();
    // Applies the picked profile, or the first executable and mod for "Default".
    void ProfilesBoxChange();
    void ConfigsListBoxClickCheck();

    // Asked by the widgets after a handler: whether the window should close now.
    bool closeRequested() const { return closing; }

    static inline const QString MapListPlaceholder = QStringLiteral("-=List of maps=-");
    static inline const QString& CustomProfile = ProfileRecord::custom;
    static inline const QString& DefaultProfile = ProfileRecord::defaults;

    const QString ProgramFolder; // ends with "/"
    const QString WorkingFolder;
    const QString ProgramName; // the file name of the running program

private:
    Dialogs& dialogs;
    const Collation collation;
    // Command lines differ when their letter case does.
    QCollator historyOrder;

public:
    Button StartButton;
    PageControl Pages;
    Page GameModsPage;
    Page GameOptionsPage;
    Page MorvexPage;
    Page ProgramOptions;
    ListBox ModList;
    CheckListBox ConfigsListBox{&collation};
    CheckBox RulesBox{true};
    DropDownList ExecutableBox{&collation};
    EditableCombo CommandLine;
    Static ExecutableLabel;
    DropDownList ProfilesBox;
    Static ProfilesGroupBox;
    Static HistoryGroupBox;
    Button ClearCMDButton;
    Button ClearModButton;
    Button ClearConfigsButton;
    Static ProfileNameLabel;
    Edit ProfileNameEdit;
    Button CreateButton;
    Button DeleteButton;
    ValueTable MorvexCvarTable{QStringLiteral("Cvar"), QStringLiteral("Value")};
    Memo MorvexCvarInfo;
    Button MorvexAutoButton;
    Button MorvexSaveButton;
    Edit MorvexValue;
    UpDown MorvexUpDown{-32762, 32762};
    TrackBar MorvexTrackBar{300};
    Button MorvexLoadButton;
    OpenDialog MorvexOpenDialog;
    Static CreateMapLabel;
    DropDownList MapBox{&collation};
    Button GetButton;

    // Index-parallel to ModList: the folder of each listed mod.
    QStringList ModFolders;
    // Index-parallel to the first entries of ProfilesBox.
    QStringList ProfileRecords;
    // The ModList index whose configs ConfigsListBox holds; -2 before the first listing.
    int LastModIndex = -2;
    // The map names of the archives the last Get read, so that the next one reads only those
    // that changed.
    MapNameCache MapNames;
    // The cvar being edited on the tuning page.
    CvarSelection SelectedCvar;
    // The user's decimal and digit-group separators for the tuning page's numbers.
    const ValueTextFormat valueFormat;

private:
    // The folder of the selected mod; throws the list's index error when none is selected.
    const QString& selectedModFolder() const;
    QStringList checkedConfigs() const;
    SettingsFile settings() const { return SettingsFile(ProgramFolder); }
    // The writes of SaveSettings, which a failed start makes as well without closing the window.
    void storeChoices();
    // The second half of FormCreate: the tuning page's rows from the catalogue.
    void setUpMorvexPage();
    CvarCatalogue catalogue() const;
    // The selected mod's folder under ProgramFolder, and its cvar config; empty when no mod is
    // selected.
    QString modFolderPath() const;
    QString cvarConfigPath() const;
    // Writes the value into the current row and moves the track bar to it.
    void showSteppedValue();
    void resetMapBox();
    // Shows "Custom" in ProfilesBox: the choices no longer match a stored profile.
    void switchToCustom();
    // What the record selects among the listed executables and mod folders.
    ProfileRecord::Choice profileChoice(const QString& record) const;
    // Whether picking the record would leave the executable, the mod and every check mark as they
    // are.
    bool profileMatchesChoices(const QString& record) const;

    bool closing = false;
    bool shown = false;
    // "<path>: <reason>" for each description the scan could not read.
    QStringList unreadableDescriptions;
    std::unique_ptr<ProcessStarter> starter = std::make_unique<SystemProcessStarter>();
};

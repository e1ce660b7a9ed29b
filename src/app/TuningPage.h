#pragma once

#include "app/Dialogs.h"
#include "app/controls/SimpleControls.h"
#include "app/controls/TrackBar.h"
#include "app/controls/UpDown.h"
#include "app/controls/ValueTable.h"
#include "tuning/CvarCatalogue.h"
#include "tuning/CvarSelection.h"
#include "tuning/ValueTextFormat.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

// The tuning page: the catalogue's cvars with the values of the selected mod's cvar config, the
// editing of one value, and Load/Save of the config. The form hands the handlers that need them the
// selected mod's folder (nothing when no mod is listed) and its checked configs.
class TuningPage {
public:
    TuningPage(const QString& programFolder, Dialogs& dialogs, const QLocale& locale);
    TuningPage(const TuningPage&) = delete;
    TuningPage& operator=(const TuningPage&) = delete;

    // The rows from the catalogue, then the selected mod's values; the second half of FormCreate.
    void setUp(const std::optional<QString>& modFolder);
    // The mod's cvar config, read over the catalogue minima.
    void loadModConfig(const std::optional<QString>& modFolder) {
        LoadCvarConfig(cvarConfigPath(modFolder), true);
    }

    // Reads a cvar config into the tuning page's values, after setting every value to its
    // catalogue minimum when reset is on; then shows the current row's value.
    void LoadCvarConfig(const QString& path, bool reset);
    void MorvexLoadButtonClick(const std::optional<QString>& modFolder);
    void MorvexSaveButtonClick(const std::optional<QString>& modFolder,
                               const QStringList& checkedConfigs);
    // The table asks before it moves its current row to row; canSelect stays on.
    void MorvexCvarTableSelectCell(int column, int row, bool& canSelect);
    void MorvexUpDownClick(UpDown::Arrow button);
    // key is a virtual-key code: 38 is the up arrow, 40 the down arrow.
    void MorvexValueKeyDown(int key);
    void MorvexTrackBarChange();

    // Told the file name when Save made the selected mod's cvar config, which was not there before.
    std::function<void(const QString&)> onConfigCreated;

    // The cvar being edited.
    const CvarSelection& selectedCvar() const { return SelectedCvar; }

    Page MorvexPage;
    ValueTable MorvexCvarTable{QStringLiteral("Cvar"), QStringLiteral("Value")};
    // The selected cvar's description; what the last Save did, or why the page is disabled, in
    // its place until a cvar is selected.
    Memo MorvexCvarInfo;
    Button MorvexAutoButton;
    Button MorvexSaveButton;
    Edit MorvexValue;
    UpDown MorvexUpDown{-32762, 32762};
    TrackBar MorvexTrackBar{300};
    Button MorvexLoadButton;
    OpenDialog MorvexOpenDialog;

private:
    CvarCatalogue catalogue() const;
    // The selected mod's folder under ProgramFolder, and its cvar config; empty when no mod is
    // selected.
    QString modFolderPath(const std::optional<QString>& modFolder) const;
    QString cvarConfigPath(const std::optional<QString>& modFolder) const;
    // Writes the value into the current row and moves the track bar to it.
    void showSteppedValue();
    // A value the player gave a row on the page: Save writes it.
    void setEditedValue(int row, const QString& text);
    // The selected row's description, and a note when its value is no more than a stand-in.
    void showDescription();
    // The mod's cvar config as the player finds it in the game folder.
    static QString cvarConfigName(const std::optional<QString>& modFolder);

    const QString ProgramFolder;
    Dialogs& dialogs;
    CvarSelection SelectedCvar;
    QStringList selectedDescription;
    // The user's decimal and digit-group separators for the page's numbers.
    const ValueTextFormat valueFormat;
};

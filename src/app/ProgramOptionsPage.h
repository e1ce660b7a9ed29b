#pragma once

#include "app/controls/SimpleControls.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <functional>

// The program options page's buttons that clear what Tarvolin.ini remembers: the command-line
// history, the last mod, the last configs. The profiles drawn on the page are a model of their own.
class ProgramOptionsPage {
public:
    explicit ProgramOptionsPage(const QString& programFolder) : ProgramFolder(programFolder) {}

    void ClearCMDButtonClick();
    void ClearModButtonClick();
    void ClearConfigsButtonClick();

    // Told before the stored history is erased, so that the command line shows none.
    std::function<void()> onHistoryErased;

    Page ProgramOptions;
    Button ClearCMDButton;
    Button ClearModButton;
    Button ClearConfigsButton;

private:
    SettingsFile settings() const { return SettingsFile(ProgramFolder); }

    const QString ProgramFolder;
};

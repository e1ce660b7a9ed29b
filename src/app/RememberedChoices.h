#pragma once

#include "app/GameOptions.h"
#include "app/MapChoice.h"
#include "app/ModsPage.h"
#include "app/Profiles.h"
#include "settings/SettingsFile.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

// What Tarvolin.ini keeps of the pages: the last executable, mod, configs, rules and profile, the
// command-line history and the profiles; restored at start and stored at Start.
class RememberedChoices {
public:
    RememberedChoices(const QString& programFolder, const QLocale& locale, ModsPage& mods,
                      MapChoice& maps, GameOptions& gameOptions, Profiles& profiles);

    // Selects what the file names among what the pages list, the first entries when it names
    // nothing listed or there is no file.
    void restore();
    // Writes the choices, the command line into the history, the profiles and the mod's map, in
    // one replacement of the file; the command line goes into the history once that is saved.
    void store();

private:
    const QString programFolder;
    // Command lines differ when their letter case does.
    QCollator historyOrder;
    ModsPage& mods;
    MapChoice& maps;
    // The last map of each mod, as read at start and updated at each Start.
    QList<SettingsFile::LastMap> lastMaps;
    GameOptions& gameOptions;
    Profiles& profiles;
};

#pragma once

#include "app/BaseGameChoice.h"
#include "app/GameOptions.h"
#include "app/MapChoice.h"
#include "app/ModsPage.h"
#include "app/Profiles.h"
#include "settings/SettingsFile.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

// What Tarvolin.ini keeps of the pages: the last executable, mod, configs, rules, profile and base
// game, the command-line history and the profiles; restored at start and stored at Start.
class RememberedChoices {
public:
    RememberedChoices(const QString& programFolder, const QLocale& locale, ModsPage& mods,
                      MapChoice& maps, GameOptions& gameOptions, BaseGameChoice& baseGame,
                      Profiles& profiles);

    // Selects what the file names among what the pages list, the first entries when it names
    // nothing listed or there is no file. The base game is chosen first, for the form to list
    // the mods in its order before the mod is looked for.
    void restore();
    // Writes the choices, the command line into the history, the profiles and the mod's map, in
    // one replacement of the file; the command line goes into the history once that is saved.
    void store();

    // Told once restore chose the remembered base game, before it selects the remembered mod.
    std::function<void()> onBaseGameRestored;

private:
    const QString programFolder;
    // Command lines differ when their letter case does.
    QCollator historyOrder;
    ModsPage& mods;
    MapChoice& maps;
    // The last map of each mod, as read at start and updated at each Start.
    QList<SettingsFile::LastMap> lastMaps;
    GameOptions& gameOptions;
    BaseGameChoice& baseGame;
    // The base game the file holds, so that choosing the default again empties the key, and a
    // file that never held one gets none.
    QString storedBaseGame;
    Profiles& profiles;
};

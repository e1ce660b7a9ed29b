#pragma once

#include "app/controls/ItemList.h"

#include <QList>
#include <QString>
#include <QStringList>

class GameOptions;
class ModsPage;

// What Start would start, as the profiles store and compare it: the listed engines and mod folders
// with the index of the selected one of each (-1 for none), and the selected mod's configs with
// their check marks. The form gathers it from the pages that show these.
struct GameSelection {
    // What the pages show now.
    static GameSelection of(const ModsPage& mods, const GameOptions& options);

    QStringList executables;
    int executable = -1;
    QStringList modFolders;
    int mod = -1;
    QStringList configs;
    QList<bool> checked;

    QString executableName() const { return executables.value(executable); }
    // Throws the mod list's index error when no mod is selected.
    QString modFolder() const {
        if (mod < 0 || mod >= modFolders.size())
            throw ItemList::indexError(mod);
        return modFolders.at(mod);
    }
    QStringList checkedConfigs() const {
        QStringList on;
        for (qsizetype i = 0; i < configs.size(); ++i)
            if (checked.value(i))
                on.append(configs.at(i));
        return on;
    }
};

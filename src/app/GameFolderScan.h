#pragma once

#include "app/GameLocation.h"
#include "gamefiles/GameScan.h"

#include <QStringList>

// What making the form reads of the game folder: its mods and its engines. It depends on the
// location alone, so start-up can have it read on a worker while the window's thread goes on.
struct GameFolderScan {
    GameScan::Mods mods;
    QStringList executables;

    // Throws what the mod scan throws (a description that cannot be read).
    static GameFolderScan of(const GameLocation& location);
};

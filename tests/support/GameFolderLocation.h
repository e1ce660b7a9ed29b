#pragma once

#include "app/GameLocation.h"
#include "support/GameFolder.h"

#include <QString>

// The program running from the game folder, started with that folder as its current directory.
// Apart from GameFolder, which the layers below the window use and which must not see the window.
inline GameLocation locationOf(const GameFolder& game,
                               const QString& programName = QStringLiteral("tarvolin")) {
    return GameLocation{game.pathOf(programName), game.path()};
}

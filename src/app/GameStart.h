#pragma once

#include "app/BaseGameChoice.h"
#include "app/GameLocation.h"
#include "app/GameOptions.h"
#include "app/MapChoice.h"
#include "app/ModsPage.h"
#include "gamefiles/EngineKind.h"
#include "launch/StartPlan.h"

#include <QString>

// The start the current choices make: the engine, the base game, the mod, its checked configs, the
// rules, the command line and the map, as the pages show them now. The Start button carries it out;
// its tip and Copy command line show it beforehand, from the same plan.
class GameStart {
public:
    GameStart(const GameLocation& location, const ModsPage& mods, const MapChoice& maps,
              const GameOptions& gameOptions, const BaseGameChoice& baseGame)
        : location(location), mods(mods), maps(maps), gameOptions(gameOptions), baseGame(baseGame) {
    }

    // What Start would run now, the map command file not yet written; throws the error Start would
    // report instead of starting.
    StartPlan plan() const;
    // The plan as the player reads it, or the reason Start would give for starting nothing.
    QString preview() const;
    // The program and its arguments as a shell command line; throws as plan does.
    QString commandLine() const;
    // Which engine the executable at index in ExecutableBox is, for the player; empty for an
    // index outside the list. Read from the file the first time, and again once it changed.
    QString engineTip(int index) const;

    // The engine selected, and the player's home folder it searches before the game folder, as
    // that engine works it out from the environment and from what the command line sets; empty
    // when it has none.
    EngineKind selectedEngine() const;
    QString homeFolder() const;

private:
    QString homeFolderOf(const EngineKind& engine) const;

    const GameLocation& location;
    const ModsPage& mods;
    const MapChoice& maps;
    const GameOptions& gameOptions;
    const BaseGameChoice& baseGame;
    // Asked for from const code: reading a file again changes nothing the player sees.
    mutable EngineKinds engines;
};

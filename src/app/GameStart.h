#pragma once

#include "app/GameLocation.h"
#include "app/GameOptions.h"
#include "app/MapChoice.h"
#include "app/ModsPage.h"
#include "launch/StartPlan.h"

#include <QString>

// The start the current choices make: the engine, the mod, its checked configs, the rules, the
// command line and the map, as the pages show them now. The Start button carries it out; its tip
// and Copy command line show it beforehand, from the same plan.
class GameStart {
public:
    GameStart(const GameLocation& location, const ModsPage& mods, const MapChoice& maps,
              const GameOptions& gameOptions)
        : location(location), mods(mods), maps(maps), gameOptions(gameOptions) {}

    // What Start would run now, the map command file not yet written; throws the error Start would
    // report instead of starting.
    StartPlan plan() const;
    // The plan as the player reads it, or the reason Start would give for starting nothing.
    QString preview() const;
    // The program and its arguments as a shell command line; throws as plan does.
    QString commandLine() const;

private:
    const GameLocation& location;
    const ModsPage& mods;
    const MapChoice& maps;
    const GameOptions& gameOptions;
};

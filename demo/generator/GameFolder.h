#pragma once

#include <QString>

// Lays out a small Quake III game folder for trying the launcher: the base game with a pk3 and a
// loose map, configs and three mods. Rewrites the files it owns and leaves everything else alone.
void writeDemoGame(const QString& gameFolder);

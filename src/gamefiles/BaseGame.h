#pragma once

#include <QString>
#include <QStringList>

// The base game: the folder of the game's own data, which the engine loads under every mod.
// Quake III's is baseq3, where the engine looks when told nothing; a standalone game on the same
// engine (OpenArena's baseoa) ships its own and has to be named to the engine.
namespace BaseGame {

inline const QString quake3 = QStringLiteral("baseq3");

// The base game of the game folder workingFolder whose folders holding archives are
// archiveFolders, in the mod list's order: baseq3 when it is among them; otherwise the first
// named "base…" that holds pak0.pk3, the archive an engine cannot start its base game without,
// both names matched as the folder search matches them; otherwise baseq3.
QString defaultFor(const QString& workingFolder, const QStringList& archiveFolders);

} // namespace BaseGame

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the game folder holds: its mods and the programs that start the game. Runs once at start.
namespace GameScan {

struct Mod {
    QString displayName;
    QString folder;
};

// Folders of workingFolder that directly hold a ".pk3", in the file system's order; names come from
// programFolder/<folder>/description.txt. Throws when a description exists but cannot be read.
QList<Mod> scanMods(const QString& workingFolder, const QString& programFolder);

// The lines of a description file joined with nothing between them.
QString readDescription(const QString& path);

// Names of "*.exe" entries and of programs in workingFolder, except the running program's own.
QStringList scanExecutables(const QString& workingFolder, const QString& ownName);

} // namespace GameScan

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

struct Mods {
    QList<Mod> mods;
    // "<description path>: <reason>" for each description that exists but could not be read;
    // its mod is listed under its folder name.
    QStringList unreadableDescriptions;
    // The folders of the game folder whose names are not valid UTF-8, as shown: neither this
    // program nor the game can open them by name, so they are left out.
    QStringList undecodableFolders;
};

// Folders of workingFolder that directly hold a ".pk3", in the order of listsBefore by folder
// name; names come from programFolder/<folder>/description.txt.
Mods scanMods(const QString& workingFolder, const QString& programFolder);

// One error text naming every description that could not be read, with its reason; empty when
// there are none.
QString unreadableDescriptionsReport(const QStringList& failures);

// One error text naming every folder left out for its name; empty when there are none.
QString undecodableFoldersReport(const QStringList& folders);

// Names of "*.exe" entries and of programs in workingFolder, except the running program's own, in
// the order of listsBefore.
QStringList scanExecutables(const QString& workingFolder, const QString& ownName);

} // namespace GameScan

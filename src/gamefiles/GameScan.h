#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the game folder holds: its mods and the programs that start the game. Runs once at start.
namespace GameScan {

struct Mod {
    QString displayName;
    QString folder;
};

struct Mods {
    QList<Mod> mods;
    // "<description path>: <reason>" for each description that exists but could not be read or
    // is past descriptionLimit; its mod is listed under its folder name.
    QStringList unreadableDescriptions;
    // The folders of the game folder whose names are not valid UTF-8, as shown: neither this
    // program nor the game can open them by name, so they are left out.
    QStringList undecodableFolders;
};

// The most a description.txt may hold; a larger one is refused like one that cannot be read. The
// list shows one line of it, and the game itself reads no more than its first 256 bytes (the
// MAX_OSPATH buffer of FS_GetModList).
constexpr qint64 descriptionLimit = 16 * 1024;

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

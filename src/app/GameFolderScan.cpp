/*
 * Scans the working folder for mods and then for executables, handing the second scan the
 * program's bare file name.
 */
#include "app/GameFolderScan.h"

#include <QFileInfo>

GameFolderScan GameFolderScan::of(const GameLocation& location) {
    GameFolderScan found;
    found.mods = GameScan::scanMods(location.workingFolder, location.programFolder());
    found.executables = GameScan::scanExecutables(location.workingFolder,
                                                  QFileInfo(location.programPath).fileName());
    return found;
}

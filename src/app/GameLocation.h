#pragma once

#include "base/PathIn.h"

#include <QString>
#include <QStringView>
#include <utility>

// Where the program runs: its own file and the process's current folder.
struct GameLocation {
    GameLocation(QString programPath, QString workingFolder, QString cacheFolder = {})
        : programPath(std::move(programPath)), workingFolder(std::move(workingFolder)),
          cacheFolder(std::move(cacheFolder)) {}

    QString programPath;   // full path of the running program
    QString workingFolder; // current directory, where relative searches start
    // The user's cache folder, where what can be worked out again is kept between runs (the map
    // name index); empty to keep nothing.
    QString cacheFolder;

    // The folder of the program file, without a trailing "/": the files that travel with the
    // program are kept there.
    QString programFolder() const;
    QString inWorkingFolder(QStringView name) const { return pathIn(workingFolder, name); }

    // The running process's location.
    static GameLocation current();
};

#pragma once

#include "launch/ParameterText.h"
#include "launch/ProcessStart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a start runs, worked out without touching the disk: what the window shows before Start and
// what Start does both come from here, so they cannot differ.

struct PlannedMapFile {
    QString path;
    QString mapName;
    QByteArray content; // what writing mapName puts into the file
};

struct StartPlan {
    QString program;
    QStringList arguments;
    QString workingFolder;
    // Written just before the start; the arguments name it.
    std::optional<PlannedMapFile> mapFile{};
    // The arguments when the map file cannot be written after all: the map goes on the command
    // line instead. Equal to arguments when there is no map file.
    QStringList argumentsWithoutMapFile{};
};

// The start of program in workingFolder with the inputs' parameter text; the chosen map's
// commandFileWritten is ignored and decided here. The map command file goes into the mod's folder;
// without a mod there is no folder for it, and a name the file cannot hold goes on the command line
// as well.
StartPlan planStart(const QString& program, const QString& workingFolder, ParameterInputs inputs);

// Writes the planned map command file, then starts the program; the map goes on the command line
// when the file cannot be written. Throws what starter throws.
void performStart(const StartPlan& plan, ProcessStarter& starter);

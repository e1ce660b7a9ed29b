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
    QByteArray gameName; // the bytes the game looks the map up by
    QByteArray content;  // what writing gameName puts into the file
};

struct StartPlan {
    QString program;
    QStringList arguments;
    QString workingFolder;
    // The engine started: how it reads its command line depends on it.
    EngineFamily engine = EngineFamily::Unknown;
    // Written just before the start; the arguments name it.
    std::optional<PlannedMapFile> mapFile{};
    // The arguments when the map file cannot be written after all: the map goes on the command
    // line instead. Nothing when the map's name cannot go there: the command line reaches the
    // engine in UTF-8, and an archive may store the name in other bytes. Equal to arguments when
    // there is no map file.
    std::optional<QStringList> argumentsWithoutMapFile{};
};

// The start of program in workingFolder with the inputs' parameter text; the chosen map's
// commandFileWritten is ignored and decided here. The map command file goes into the mod's folder;
// without a mod there is no folder for it, and the map goes on the command line, or when its name
// cannot, the start is refused with an Error.
StartPlan planStart(const QString& program, const QString& workingFolder, ParameterInputs inputs);

// Writes the planned map command file, then starts the program with its output going to
// EngineLogName in the working folder, and returns the started engine to watch; the map goes on
// the command line when the file cannot be written, or when its name cannot go there either, an
// Error says so and nothing is started. Throws what starter throws.
StartedEngine performStart(const StartPlan& plan, ProcessStarter& starter);

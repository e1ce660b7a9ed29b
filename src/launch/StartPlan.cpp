/*
 * Splits a start into a decision and its execution. With a map, planStart may build the parameter
 * text twice, once naming the map itself and once naming the command file, and keeps both argument
 * lists in the plan. performStart then tries to write the file and passes on the list that fits
 * the result, so it decides nothing about names or folders itself.
 */
#include "launch/StartPlan.h"

#include "base/Error.h"
#include "base/PathIn.h"
#include "launch/CommandLineSplit.h"
#include "launch/EngineOutcome.h"
#include "launch/MapCommandFile.h"

StartPlan planStart(const QString& program, const QString& workingFolder, ParameterInputs inputs) {
    StartPlan plan{program, {}, workingFolder, inputs.engine};
    if (inputs.map) {
        inputs.map->commandFileWritten = false;
        const QByteArray gameName = inputs.map->bytesForTheGame();
        // If name reads "é" but the archive holds the single byte E9, toUtf8 gives C3 A9, the two
        // differ, and the command line would name another map.
        const bool nameFitsTheCommandLine = gameName == inputs.map->name.toUtf8();
        // Has to come before commandFileWritten is set below, so that this text ends in "+map" and
        // the name.
        if (nameFitsTheCommandLine)
            plan.argumentsWithoutMapFile = splitCommandLine(parameterText(inputs));
        if (inputs.modFolder) {
            plan.mapFile =
                PlannedMapFile{pathIn(pathIn(workingFolder, *inputs.modFolder), MapCommandFileName),
                               inputs.map->name, gameName, mapCommandFileContent(gameName)};
            // Makes the parameterText call below write "+exec" instead, although the file itself
            // is written only in performStart.
            inputs.map->commandFileWritten = true;
        } else if (!nameFitsTheCommandLine) {
            throw Error(QStringLiteral("Cannot start the game. The map \"%1\" can only be named "
                                       "to the game by the map command file, which goes into the "
                                       "selected mod's folder, and no mod is selected")
                            .arg(inputs.map->name));
        }
    }
    plan.arguments = splitCommandLine(parameterText(inputs));
    if (!inputs.map)
        plan.argumentsWithoutMapFile = plan.arguments;
    return plan;
}

StartedEngine performStart(const StartPlan& plan, ProcessStarter& starter) {
    const QString log = pathIn(plan.workingFolder, EngineLogName);
    if (plan.mapFile && !writeMapCommandFile(plan.mapFile->path, plan.mapFile->gameName)) {
        if (!plan.argumentsWithoutMapFile)
            throw Error(QStringLiteral("Cannot start the game. The map command file \"%1\" could "
                                       "not be written, and the map \"%2\" cannot be named to "
                                       "the game on its command line")
                            .arg(plan.mapFile->path, plan.mapFile->mapName));
        return starter.startWatched(plan.program, *plan.argumentsWithoutMapFile, plan.workingFolder,
                                    log);
    }
    return starter.startWatched(plan.program, plan.arguments, plan.workingFolder, log);
}

#include "launch/StartPlan.h"

#include "launch/CommandLineSplit.h"
#include "launch/MapCommandFile.h"

StartPlan planStart(const QString& program, const QString& workingFolder, ParameterInputs inputs) {
    StartPlan plan{program, {}, workingFolder};
    if (inputs.map) {
        inputs.map->commandFileWritten = false;
        plan.argumentsWithoutMapFile = splitCommandLine(parameterText(inputs));
        if (inputs.modFolder) {
            if (std::optional<QByteArray> content = mapCommandFileContent(inputs.map->name)) {
                plan.mapFile = PlannedMapFile{workingFolder + u'/' + *inputs.modFolder + u'/' +
                                                  MapCommandFileName,
                                              inputs.map->name, *std::move(content)};
                inputs.map->commandFileWritten = true;
            }
        }
    }
    plan.arguments = splitCommandLine(parameterText(inputs));
    if (!inputs.map)
        plan.argumentsWithoutMapFile = plan.arguments;
    return plan;
}

void performStart(const StartPlan& plan, ProcessStarter& starter) {
    const bool mapFileWritten =
        plan.mapFile && writeMapCommandFile(plan.mapFile->path, plan.mapFile->mapName);
    starter.start(plan.program,
                  !plan.mapFile || mapFileWritten ? plan.arguments : plan.argumentsWithoutMapFile,
                  plan.workingFolder);
}

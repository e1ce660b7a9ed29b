#include "launch/ParameterText.h"

#include "launch/MapCommandFile.h"
#include "launch/StandardRules.h"

// No separator is added beyond those written below: the engine begins a new command at every "+",
// so "mymod+set ..." and "...r_mode 4+map q3dm17" still reach it as separate commands, and the text
// stays character for character what players' setups were made against.
QString parameterText(const ParameterInputs& inputs) {
    QString text;
    if (inputs.modFolder)
        text += QStringLiteral("+set fs_game ") + *inputs.modFolder;
    if (inputs.rulesChecked)
        text += StandardRules;
    for (const QString& config : inputs.checkedConfigs)
        text += QStringLiteral(" +exec ") + config;
    text += QStringLiteral(" +") + inputs.commandLineText;
    if (inputs.map) {
        if (inputs.map->commandFileWritten)
            text += QStringLiteral("+exec ") + MapCommandFileName;
        else
            text += QStringLiteral("+map ") + inputs.map->name;
    }
    return text;
}

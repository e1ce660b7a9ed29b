#include "launch/ParameterText.h"

#include "launch/MapCommandFile.h"
#include "launch/StandardRules.h"

#include <algorithm>

std::optional<QString> whyNotPassable(QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'"')
            return QStringLiteral("a double quote");
        if (c == u'\n' || c == u'\r')
            return QStringLiteral("a line break");
        if (c == u'\t')
            return QStringLiteral("a tab");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a control character");
        if (c == u' ' && i > 0 && name[i - 1] == u' ')
            return QStringLiteral("two blanks in a row");
        if (c == QChar::ReplacementCharacter)
            return QStringLiteral("a byte that is not UTF-8");
    }
    return std::nullopt;
}

bool isPassableName(QStringView name) {
    return !whyNotPassable(name);
}

QString quotedName(const QString& name) {
    const bool endsWord = std::any_of(name.begin(), name.end(),
                                      [](QChar c) { return cutsUnquotedWord(c.unicode()); });
    return endsWord || opensComment(name) ? u'"' + name + u'"' : name;
}

QString baseGameCvar(EngineFamily engine) {
    return engine == EngineFamily::Quake3e ? QStringLiteral("fs_basegame")
                                           : QStringLiteral("com_basegame");
}

// No separator is added beyond those written below: the engine begins a new command at every "+",
// so "mymod+set ..." and "...r_mode 4+map q3dm17" still reach it as separate commands, and the text
// stays character for character what players' setups were made against.
QString parameterText(const ParameterInputs& inputs) {
    QString text;
    // The base game first, so that the line reads as which game, then which mod; the engine takes
    // every "+set" before it opens a file, wherever it stands. A Quake III start has none, and its
    // text stays as it always was.
    if (inputs.baseGame) {
        text += QStringLiteral("+set ") + baseGameCvar(inputs.engine) + u' ' +
                quotedName(*inputs.baseGame);
        if (inputs.modFolder || inputs.rulesChecked)
            text += u' ';
    }
    if (inputs.modFolder)
        text += QStringLiteral("+set fs_game ") + quotedName(*inputs.modFolder);
    if (inputs.rulesChecked)
        text += StandardRules;
    for (const QString& config : inputs.checkedConfigs)
        text += QStringLiteral(" +exec ") + quotedName(config);
    text += QStringLiteral(" +") + inputs.commandLineText;
    if (inputs.map) {
        if (inputs.map->commandFileWritten)
            text += QStringLiteral("+exec ") + MapCommandFileName;
        else
            text += QStringLiteral("+map ") + quotedName(inputs.map->name);
    }
    return text;
}

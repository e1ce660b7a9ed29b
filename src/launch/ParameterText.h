#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The parameter text handed to the engine, built from what the window shows at Start. Every member
// has a default so that callers can name only the inputs they set.

struct ChosenMap {
    QString name{};
    // Whether the map command file was written; if not, the map goes on the command line.
    bool commandFileWritten = false;
};

struct ParameterInputs {
    // The selected mod's folder; none when no mod is listed.
    std::optional<QString> modFolder{};
    bool rulesChecked = false;
    // The checked configs in list order.
    QStringList checkedConfigs{};
    QString commandLineText{};
    std::optional<ChosenMap> map{};
};

// Mod folder, config and map names are passed whole when they are passable: see quotedName.
QString parameterText(const ParameterInputs& inputs);

// Why name cannot reach the engine whole, in words that finish "The config "x" holds ...";
// nothing when it can. The engine reads a quoted word up to the next double quote and begins a new
// command at every line break, quoted or not. It gets its command line as arguments split at runs
// of blanks and joined again with single spaces, so two blanks in a row become one and a tab
// becomes a space; other control characters end an unquoted word. A file name that is not valid
// UTF-8 reads with a replacement character, and the game cannot open the file by it.
std::optional<QString> whyNotPassable(QStringView name);

bool isPassableName(QStringView name);

// name as one word of an engine command: inside double quotes when it holds a blank, a tab, ";" or
// "+" (which would otherwise end the word, the command or the command line's command), and as it
// is otherwise, so that ordinary names are passed exactly as they always were. The engine, which
// joins its arguments with single spaces, rebuilds a quoted name split at its blanks.
QString quotedName(const QString& name);

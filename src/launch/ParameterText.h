#pragma once

#include "base/EngineFamily.h"

#include <QByteArray>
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
    // The bytes the game compares when it looks for the map: a loose map's name as the file
    // system spells it, an archive entry's as the archive stores it. Empty for name in UTF-8, the
    // file system's spelling.
    QByteArray gameName{};

    QByteArray bytesForTheGame() const { return gameName.isEmpty() ? name.toUtf8() : gameName; }
};

struct ParameterInputs {
    // The engine to be started, which decides the base game's cvar.
    EngineFamily engine = EngineFamily::Unknown;
    // The base game's folder when it is not baseq3, which the engine takes when told nothing.
    std::optional<QString> baseGame{};
    // The selected mod's folder; none when no mod is listed.
    std::optional<QString> modFolder{};
    bool rulesChecked = false;
    // The checked configs in list order.
    QStringList checkedConfigs{};
    QString commandLineText{};
    std::optional<ChosenMap> map{};
};

// The cvar that names the base game to the engine: Quake3e has fs_basegame and no com_basegame.
QString baseGameCvar(EngineFamily engine);

// Base game, mod folder, config and map names are passed whole when they are passable: see
// quotedName.
QString parameterText(const ParameterInputs& inputs);

// Why name cannot reach the engine whole, in words that finish "The config "x" holds ...";
// nothing when it can. The engine reads a quoted word up to the next double quote and begins a new
// command at every line break, quoted or not. It gets its command line as arguments split at runs
// of blanks and joined again with single spaces, so two blanks in a row become one and a tab
// becomes a space; other control characters end an unquoted word. A file name that is not valid
// UTF-8 reads with a replacement character, and the game cannot open the file by it.
std::optional<QString> whyNotPassable(QStringView name);

bool isPassableName(QStringView name);

// Whether the engine ends an unquoted word at the character or byte c: a blank ends the word, ";"
// the command and "+" the command line's command. ioquake3 reads its text as signed chars, so
// each byte of a character outside ASCII reads as less than a space, that is as a blank: "café"
// unquoted reaches it as "caf".
constexpr bool cutsUnquotedWord(char32_t c) {
    return c == U' ' || c == U'\t' || c == U';' || c == U'+' || c >= 0x80;
}

// Whether the engine's tokenizer ends an unquoted word in text at a comment it opens: "//" and
// "/*" outside quotes end the word there ("map comment//x" loads "comment").
template <typename Text> bool opensComment(const Text& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'/' && (text[i + 1] == u'/' || text[i + 1] == u'*'))
            return true;
    return false;
}

// name as one word of an engine command: inside double quotes when it holds a character that
// cutsUnquotedWord or opensComment, and as it is otherwise, so that ordinary names are passed
// exactly as they always were. The engine, which joins its arguments with single spaces, rebuilds a
// quoted name split at its blanks.
QString quotedName(const QString& name);

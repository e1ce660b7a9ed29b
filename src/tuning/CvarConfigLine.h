#pragma once

#include "tuning/ConfigText.h"
#include "tuning/CvarRow.h"
#include "tuning/ValueTextFormat.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

// The commands of a mod's cvar config that set cvars: as the page writes them and as the game runs
// them.

// The file of a mod folder that the page reads and writes.
extern const QString CvarConfigFileName;

// Cvar names match regardless of the letter case of A to Z only, as the game compares them; other
// letters keep their case, whatever the locale.
QString asciiLower(QStringView text);

// seta <name in lower case> "<config text of the value>"
QString cvarConfigLine(const CvarRow& row, const ValueTextFormat& format);

// A command that sets a cvar, as the game runs it: "set", "seta", "setu" or "sets" in any letter
// case, a name and a value; or, for a name among the cvars asked for (lower-cased), the name and
// a value, which the game takes as setting that existing cvar. A command with the name alone only
// shows the cvar and sets nothing.
struct CvarSetting {
    // The name as written, its quotes dropped.
    QString name;
    // The units of the value in the text: from its first token to the end of the command's last,
    // quotes included, which the game takes as the value.
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    // The value's last token is a quote left open to the command's end.
    bool openQuote = false;
    // The value's first token without its quotes: what the page reads as the number.
    QString value;
    // What the game stores: the value's tokens joined by single spaces.
    QString storedValue;
};

// The settings in the order the game runs the text's commands.
QList<CvarSetting> cvarSettings(const ConfigText& text, const QSet<QString>& bareNames);

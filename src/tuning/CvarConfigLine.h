#pragma once

#include "tuning/CvarRow.h"
#include "tuning/ValueTextFormat.h"

#include <QList>
#include <QString>
#include <QStringView>

// The "seta" lines of a mod's cvar config, as the page writes them and as the game executes them.

// The file of a mod folder that the page reads and writes.
extern const QString CvarConfigFileName;

// Cvar names match regardless of the letter case of A to Z only, as the game compares them; other
// letters keep their case, whatever the locale.
QString asciiLower(QStringView text);

// seta <name in lower case> "<config text of the value>"
QString cvarConfigLine(const CvarRow& row, const ValueTextFormat& format);

// One command of a line that sets a cvar, as the game runs it, with positions into the line.
struct CvarSetting {
    // The cvar's name as written.
    qsizetype nameStart = 0;
    qsizetype nameLength = 0;
    // The whole value token, its quotes included.
    qsizetype valueStart = 0;
    qsizetype valueLength = 0;
    // The token's text without its quotes.
    QString value;
};

// The commands of the line that set a cvar, in line order. The game cuts a line into commands at
// ";" outside double quotes, and "//" outside quotes ends it. A command sets a cvar when, after
// blanks (spaces and tabs), it starts with "seta" or "set" in any letter case, blanks and the name,
// which ends at a blank, a quote or the command's end. Its value is the next token: a quoted string
// up to its closing quote or the command's end, or a bare word up to a blank or a quote. A command
// without a value only shows the cvar and sets nothing. Quotes are thus paired alike in the cutting
// and in the tokens, so a value token replaced by a quoted one leaves the rest of the line as the
// game runs it.
QList<CvarSetting> cvarSettings(const QString& line);

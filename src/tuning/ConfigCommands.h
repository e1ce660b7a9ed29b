#pragma once

#include "tuning/ConfigText.h"

#include <QList>
#include <QString>

// The commands of a config file, cut and tokenized as ioquake3 runs an exec'd file
// (Cbuf_Execute, then Cmd_TokenizeString for each command it cuts off).
//
// The buffer cuts a command at a line end, and at ";" outside double quotes; the quotes are
// counted from the command's start, in comments too. "//" outside quotes runs to the line's end
// and hides ";"; "/*" outside quotes runs to "*/" across lines, and the command it started ends
// there. A command longer than 1,023 units is cut to its first 1,023 and the unit after them is
// lost. The tokenizer then skips blanks (units up to " ", control characters too, and units from
// 0x80 up, which ioquake3 reads as negative chars), "//" to the end and "/* */" comments; a token
// is a quoted string, its quotes dropped, up to the next quote or the command's end, or a run of
// other units up to a blank, a quote or a comment. So a name or a bare value is never more than
// ASCII; a quoted value keeps any bytes.

struct ConfigToken {
    // Units of the token in the text, its quotes included; a quote left open ends with the
    // command.
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
    // A quoted token whose closing quote never came.
    bool openQuote = false;
};

struct ConfigCommand {
    QList<ConfigToken> tokens;
};

// Where a config's text leaves the command buffer: what a line appended after it must first end
// for its commands to run.
struct ConfigEnd {
    // Inside a "/*" comment that the text does not close.
    bool inBlockComment = false;
    // The command being cut at the end holds an odd number of quotes, so "*/" would not end it.
    bool oddQuotes = false;
};

// Every command of the text that holds a token, in the order the game runs them.
QList<ConfigCommand> configCommands(const ConfigText& text);
ConfigEnd configEnd(const ConfigText& text);

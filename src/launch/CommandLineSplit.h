#pragma once

#include <QString>
#include <QStringList>

// Splits a parameter text into the engine's arguments at runs of blanks (spaces and tabs), keeping
// every other character, quotes included. An engine on this platform joins its arguments back into
// one line with single spaces (quoting an argument that holds a space, which none of these does)
// before it splits that line at "+", so it gets the text as written, with each run of blanks made
// one space. A NUL ends the text, as nothing after it can reach a program's arguments.
QStringList splitCommandLine(const QString& text);

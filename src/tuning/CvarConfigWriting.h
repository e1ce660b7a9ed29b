#pragma once

#include "tuning/CvarRow.h"
#include "tuning/ValueTextFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Saving the page's values into a mod's cvar config in place: the player's own lines, comments and
// settings of other cvars stay where they are.

// Every line that holds "seta <name> " (any letter case, anywhere in the line) gets the row's
// value: it is kept in lower case up to its first double quote, the config text and a closing quote
// follow, and whatever came after the old opening quote goes. A matching line without any quote
// becomes the row's whole "seta" line, so that reading the file gives the saved value back. A row
// that matched no line, including lines added for earlier rows, is appended.
QStringList rewriteCvarConfigLines(QStringList lines, const CvarRows& rows,
                                   const ValueTextFormat& format);

// The file's bytes: Windows-1252, which the game reads, without a byte-order mark; every line
// ends in CR LF; a character Windows-1252 lacks becomes "?".
QByteArray encodeCvarConfig(const QStringList& lines);

// Rewrites the file at path (or creates it, when no file is there) and replaces it atomically, so a
// failed save leaves the old file whole. Throws Error "Cannot open file ..." when the old file
// cannot be read (nothing is written) and Error "Cannot create file "<path>". <reason>" when the
// new one cannot be written.
void saveCvarConfig(const QString& path, const CvarRows& rows, const ValueTextFormat& format);

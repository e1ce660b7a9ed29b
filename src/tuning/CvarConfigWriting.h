#pragma once

#include "tuning/CvarRow.h"
#include "tuning/ValueTextFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Saving the page's values into a mod's cvar config in place, so that the game ends with the values
// the page shows: the player's own lines, comments and settings of other cvars stay as written.

// Every command that sets a row's cvar (cvarSettings, names compared without regard to the case of
// A to Z) gets the row's config text in double quotes as its value token, in place; every other
// character of every line stays. Rows naming the same cvar give it the later row's value. A cvar
// that no line sets gets its "seta" line appended, in table order. Rows with an empty value hold
// nothing to save and are left out, so the player's values for them stay.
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

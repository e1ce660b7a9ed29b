#pragma once

#include "tuning/ConfigText.h"
#include "tuning/ValueTextFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Reading a mod's cvar config into the tuning page's rows: the page shows what the game ends with
// after running the file.

// The largest cvar config the page reads or saves. The game runs a config only when the whole file
// fits its command buffer beside the commands still waiting there (Cbuf_InsertText), and runs
// nothing of one that does not: Quake3e's buffer holds 65,536 bytes (ioquake3's 131,072), and
// while the configs named on the command line run, the rest of that line waits in the buffer;
// 1,024 bytes are kept for it, ioquake3's whole command line.
constexpr qint64 CvarConfigLimit = 65536 - 1024;

// What the page says of a config of that size past CvarConfigLimit, after "is": the size, the
// limit and what the game would do with it.
QString pastTheGamesConfigLimit(const QString& sizeText);

// For each cvar name in table order, the displayed value text that the file's commands give it,
// or nothing when none gives it a number (the row keeps its text and counts as not set by the
// file). Each command that sets the cvar (cvarSettings, names compared without regard to the case
// of A to Z) gives the row its value in the order the game runs them, so the last one holding a
// number wins. The value, its first "." made "," and its tabs and spaces removed, is read as a
// decimal number with "," as its point and an optional exponent; rounded half away from zero to
// three decimals and shown as read, also beyond the Thousandths range.
QList<std::optional<QString>> readCvarValues(const ConfigText& text, const QStringList& names,
                                             const ValueTextFormat& format);

// readCvarValues over the file at path; nothing changes when no file is there (a folder does not
// count). Throws Error "Cannot open file ..." when a file is there but cannot be read, and
// TextFile::TooLargeError, before reading it, when it is past CvarConfigLimit.
QList<std::optional<QString>> readCvarConfig(const QString& path, const QStringList& names,
                                             const ValueTextFormat& format);

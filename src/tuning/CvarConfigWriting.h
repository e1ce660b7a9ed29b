#pragma once

#include "tuning/CvarRow.h"
#include "tuning/ValueTextFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Saving the page's values into a mod's cvar config in place, so that the game ends with the values
// the page shows: the player's own lines, comments, settings of other cvars and encoding stay
// byte for byte.

struct CvarConfigEdit {
    QByteArray bytes;
    // The cvars given a value.
    int values = 0;
};

// The file's bytes with every command that sets a row's cvar (cvarSettings, names compared without
// regard to the case of A to Z) given the row's config text in double quotes as its value, in
// place of the value's tokens and in the file's encoding. Rows naming the same cvar give it the
// later row's value. A cvar that no command sets gets a "seta" line appended, in table order, each
// ending in CR LF, where the game still runs it: after what the text leaves open (a last line, a
// "/*" comment) and before a NUL. Rows with an empty value are not written, so the game keeps its
// own values for them. Nothing when the edit would change what the game reads from the file's other
// commands (a command cut at its 1,023rd unit moves with a longer value).
std::optional<CvarConfigEdit> editCvarConfig(const QByteArray& old, const CvarRows& rows,
                                             const ValueTextFormat& format);

// Edits the file at path (or creates it, when no file is there) and replaces it atomically, so a
// failed save leaves the old file whole; returns how many cvars it gave a value. Writes nothing
// when no row holds a value. Throws Error "Cannot open file ..." when the old file cannot be read
// (nothing is written), Error "Cannot create file "<path>". <reason>" when the new one cannot be
// written, and Error "Cannot save into "<path>" ..." when editCvarConfig gives nothing or the old
// file or the new one would be past CvarConfigLimit: the game would run none of it. A link at the
// path is written through only when it leads into one of linkableFolders.
int saveCvarConfig(const QString& path, const CvarRows& rows, const ValueTextFormat& format,
                   const QStringList& linkableFolders = {});

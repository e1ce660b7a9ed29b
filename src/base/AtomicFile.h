#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Replaces the file at path with bytes through a temporary file beside it that is written, flushed
// to the disk and checked before it is renamed over the old one, so a crash, a kill, a full disk or
// a size limit leaves the old file whole and no temporary file behind. A folder standing at the
// path is refused. Returns the reason when nothing was written; each writer words its own error
// around it.
//
// A symbolic link at the path is replaced by the new file: the link's target is never written. The
// program's own files (its settings, the map command file, its cache) are only ever its own, so a
// link there, planted by an archive unpacked into the game folder or left dangling, must not lead a
// save elsewhere.
//
// When the folder refuses a new file but the file itself may be written (a player's file in a
// folder he may not create files in), the file is written in place instead: its room is reserved
// first, so a full disk refuses the save before a byte changes, and a write that fails part way
// puts the old bytes back. Only a crash or a kill during that write can leave it half written.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// The same for a file the player may have linked on purpose (his config kept in one place for
// several installs): a link at the path is written through, its target replaced atomically, when it
// leads to a regular file inside one of the folders given; a link leading anywhere else, to
// something that is not a regular file, or to nothing, is refused with where it leads.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           const QStringList& linkableFolders);

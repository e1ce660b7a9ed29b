#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Replaces the file at path with bytes through a temporary file beside it that is renamed over the
// old one, so a crash, a kill or a full disk part way leaves the old file whole and no temporary
// file behind. A folder standing at the path is refused. Returns the reason when nothing was
// written; each writer words its own error around it.
//
// When the folder refuses a new file but the file itself may be written (a player's file in a
// folder he may not create files in), the file is written in place instead: its room is reserved
// first, so a full disk refuses the save before a byte changes, and a write that fails part way
// puts the old bytes back. Only a crash or a kill during that write can leave it half written.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

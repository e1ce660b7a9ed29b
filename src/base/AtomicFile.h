#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Replaces the file at path with bytes through a temporary file beside it that is renamed over the
// old one, so a crash, a kill or a full disk part way leaves the old file whole and no temporary
// file behind. A folder standing at the path is refused. Returns the reason when nothing was
// written; each writer words its own error around it.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

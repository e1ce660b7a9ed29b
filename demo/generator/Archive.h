#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct ArchiveEntry {
    // Forward slashes; a name ending in "/" is a folder entry and its data is ignored.
    QString name;
    QByteArray data;
};

// Writes a ZIP archive (a pk3) holding exactly these entries, replacing any file at the path.
void writeArchive(const QString& path, const std::vector<ArchiveEntry>& entries);

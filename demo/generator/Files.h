#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Creates the folder and any missing parents; an existing folder is fine.
void makeFolder(const QString& path);

// Replaces the file's whole content, creating it when missing.
void writeFile(const QString& path, const QByteArray& content);

// Each line followed by the given line end.
QByteArray textLines(const QStringList& lines, const char* lineEnd);

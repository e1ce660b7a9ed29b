#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The small script that loads the chosen map. The engine runs it with "+exec", so the map name
// reaches the engine without passing through command-line splitting.
extern const QString MapCommandFileName;

// The bytes of the file for mapName: "map <name>", the name quoted as quotedName quotes it, in
// Windows-1252, with no byte-order mark, line end or terminating zero. Nothing when the name has
// characters Windows-1252 cannot express; the map then goes on the command line instead.
std::optional<QByteArray> mapCommandFileContent(const QString& mapName);

// Writes "map <name>", the name quoted as quotedName quotes it, in Windows-1252, with no byte-order
// mark, line end or terminating zero, replacing any older file at once. Returns false, leaving what
// was there, when the file cannot be written or the name has characters Windows-1252 cannot
// express; the map then goes on the command line instead.
bool writeMapCommandFile(const QString& path, const QString& mapName);

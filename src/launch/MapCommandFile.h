#pragma once

#include <QByteArray>
#include <QString>

// The small script that loads the chosen map. The engine runs it with "+exec", so the map name
// reaches the engine without passing through command-line splitting, byte for byte: the engine
// compares names as bytes, and a name it cannot be given on the command line (an archive's own
// encoding) still reaches it here.
extern const QString MapCommandFileName;

// The bytes of the file that loads the map the game looks up by gameName, the bytes of the map's
// name as the game compares them: "map <name>", the name in double quotes when the engine would
// cut it short otherwise (see cutsUnquotedWord), with no byte-order mark, line end or terminating
// zero.
QByteArray mapCommandFileContent(const QByteArray& gameName);

// Writes that content to path, replacing any older file at once. Returns false, leaving what was
// there, when the file cannot be written; the map then goes on the command line instead.
bool writeMapCommandFile(const QString& path, const QByteArray& gameName);

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading text files as the game's tools write them: a byte-order mark picks UTF-16 LE, UTF-16 BE
// or UTF-8; without one, text that is valid UTF-8 is UTF-8 and anything else Windows-1252. A NUL
// ends the text. Lines end at CR LF, CR or LF; a final line break adds no empty line.
namespace TextFile {

QString decode(const QByteArray& bytes);
QStringList splitLines(const QString& text);

// Throws "Cannot open file "<path>". <reason>" when the file cannot be opened.
QByteArray readBytes(const QString& path);
QStringList readLines(const QString& path);

} // namespace TextFile

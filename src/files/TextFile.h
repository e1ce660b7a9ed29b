#pragma once

#include "base/Error.h"
#include "base/FileKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading text files as the game's tools write them: a byte-order mark picks UTF-16 LE, UTF-16 BE
// or UTF-8; without one, text that is valid UTF-8 is UTF-8 and anything else Windows-1252. A NUL
// ends the text. Lines end at CR LF, CR or LF; a final line break adds no empty line.
namespace TextFile {

// A file that could not be opened: "Cannot open file "<path>". <reason>".
class OpenError : public Error {
public:
    OpenError(const QString& path, const QString& reason);
    const QString& path() const { return filePath; }
    const QString& reason() const { return why; }

private:
    QString filePath;
    QString why;
};

QString decode(const QByteArray& bytes);
QStringList splitLines(const QString& text);

// Throws OpenError when the file cannot be opened.
QByteArray readBytes(const QString& path);
QStringList readLines(const QString& path);
// The same for a caller that has just asked fileKind(path) itself and passes its answer on, which
// saves asking the file system a second time.
QByteArray readBytes(const QString& path, FileKind kind);
QStringList readLines(const QString& path, FileKind kind);

} // namespace TextFile

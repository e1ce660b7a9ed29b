#pragma once

#include "base/Error.h"
#include "base/FileKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Reading text files as the game's tools write them: a byte-order mark picks UTF-16 LE, UTF-16 BE
// or UTF-8; without one, text that is valid UTF-8 is UTF-8 and anything else Windows-1252. A NUL
// ends the text. Lines end at CR LF, CR or LF; a final line break adds no empty line.
//
// Every read has a size limit, so that no file can fill the memory or hold the window: a file past
// it is refused from the size the open file reports, and at most one byte past the limit is ever
// read, so a sparse file or one that grows while read is refused as well.
namespace TextFile {

// What a file of no stricter kind may hold (Tarvolin.ini, cvarlist.ini): hundreds of times what
// the program writes into them, and read and decoded in a fraction of a second.
constexpr qint64 defaultLimit = 32 * 1024 * 1024;

// A file that could not be opened: "Cannot open file "<path>". <reason>".
class OpenError : public Error {
public:
    OpenError(const QString& path, const QString& reason);
    const QString& path() const { return filePath; }
    const QString& reason() const { return why; }

protected:
    OpenError(const QString& path, const QString& reason, const QString& message);

private:
    QString filePath;
    QString why;
};

// A file larger than its reader takes; nothing of it is used.
class TooLargeError : public OpenError {
public:
    TooLargeError(const QString& path, qint64 size, qint64 limit);
    // What the file system said, or -1 when the file grew past the limit while it was read.
    qint64 size() const { return bytes; }
    qint64 limit() const { return most; }
    // "1,073,741,824 bytes", or "more than 65,536 bytes" when the size is not known.
    QString sizeText() const;

private:
    qint64 bytes;
    qint64 most;
};

// A count of bytes as messages show it: "1,073,741,824".
QString byteCount(qint64 bytes);

// The size of the regular file at path when it is past limit; nothing for a smaller file and for
// anything that is no regular file. For a report beside a reader that keeps its failures to
// itself.
std::optional<qint64> sizePast(const QString& path, qint64 limit = defaultLimit);

QString decode(const QByteArray& bytes);
QStringList splitLines(const QString& text);

// Throws OpenError when the file cannot be opened, TooLargeError when it holds more than limit
// bytes.
QByteArray readBytes(const QString& path, qint64 limit = defaultLimit);
QStringList readLines(const QString& path, qint64 limit = defaultLimit);
// The same for a caller that has just asked fileKind(path) itself and passes its answer on, which
// saves asking the file system a second time.
QByteArray readBytes(const QString& path, FileKind kind, qint64 limit = defaultLimit);
QStringList readLines(const QString& path, FileKind kind, qint64 limit = defaultLimit);

} // namespace TextFile

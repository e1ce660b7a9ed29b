#include "files/TextFile.h"

#include "base/Error.h"
#include "base/FileKind.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace TextFile {

namespace {

// The caller has already dropped the byte-order mark; a second one right after it is a character of
// the text (U+FEFF), which the decoder would otherwise swallow as if it were the mark.
QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QString decodeUnmarked(QByteArrayView bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
    return cp1252(bytes);
}

} // namespace

QString decode(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    QString text;
    if (view.startsWith("\xFF\xFE"))
        text = decodeWith(QStringConverter::Utf16LE, view.sliced(2));
    else if (view.startsWith("\xFE\xFF"))
        text = decodeWith(QStringConverter::Utf16BE, view.sliced(2));
    else if (view.startsWith("\xEF\xBB\xBF"))
        text = decodeWith(QStringConverter::Utf8, view.sliced(3));
    else
        text = decodeUnmarked(view);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.sliced(start));
    return lines;
}

OpenError::OpenError(const QString& path, const QString& reason)
    : Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)), filePath(path),
      why(reason) {}

namespace {

QByteArray readWithQFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    return file.readAll();
}

// A regular file read to its end in as few calls as the system allows: open, read until nothing is
// left, close. QFile asks for the file's state twice more on the way. Nothing when it cannot be
// opened.
std::optional<QByteArray> readRegular(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes(4096, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, std::size_t(bytes.size() - used));
        if (got < 0 && errno == EINTR)
            continue;
        // A read that fails part-way keeps what came before it, as QFile::readAll does.
        if (got <= 0)
            break;
        used += got;
    }
    ::close(fd);
    bytes.truncate(used);
    return bytes;
}

} // namespace

QByteArray readBytes(const QString& path) {
    return readBytes(path, fileKind(path));
}

QByteArray readBytes(const QString& path, FileKind kind) {
    // A FIFO or device would block or never end; only regular files are text files.
    if (kind == FileKind::Other)
        throw OpenError(path, QStringLiteral("Not a regular file"));
    if (kind == FileKind::Regular)
        if (std::optional<QByteArray> bytes = readRegular(path))
            return *std::move(bytes);
    // A file missing, a folder, or one that would not open: QFile tells why in its own words.
    return readWithQFile(path);
}

QStringList readLines(const QString& path) {
    return splitLines(decode(readBytes(path)));
}

QStringList readLines(const QString& path, FileKind kind) {
    return splitLines(decode(readBytes(path, kind)));
}

} // namespace TextFile

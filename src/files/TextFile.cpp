#include "files/TextFile.h"

#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/FileKind.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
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
    : OpenError(path, reason, QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)) {}

OpenError::OpenError(const QString& path, const QString& reason, const QString& message)
    : Error(message), filePath(path), why(reason) {}

QString byteCount(qint64 bytes) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes);
}

namespace {

QString tooLargeReason(qint64 size, qint64 limit) {
    if (size < 0)
        return QStringLiteral("It grew past the %1 bytes it may hold while it was read.")
            .arg(byteCount(limit));
    return QStringLiteral("It is %1 bytes, more than the %2 it may hold.")
        .arg(byteCount(size), byteCount(limit));
}

} // namespace

TooLargeError::TooLargeError(const QString& path, qint64 size, qint64 limit)
    : OpenError(path, tooLargeReason(size, limit),
                QStringLiteral("File \"%1\" is too large to read. %2")
                    .arg(path, tooLargeReason(size, limit))),
      bytes(size), most(limit) {}

QString TooLargeError::sizeText() const {
    return bytes < 0 ? QStringLiteral("more than %1 bytes").arg(byteCount(most))
                     : QStringLiteral("%1 bytes").arg(byteCount(bytes));
}

std::optional<qint64> sizePast(const QString& path, qint64 limit) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= limit)
        return std::nullopt;
    return qint64(status.st_size);
}

namespace {

QByteArray readWithQFile(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OpenError(path, file.errorString());
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw TooLargeError(path, -1, limit);
    return bytes;
}

// A regular file read to its end in as few calls as the system allows: open, the size asked of the
// open file, reads until nothing is left or one byte past the limit came, close. Nothing when it
// cannot be opened.
std::optional<QByteArray> readRegular(const QString& path, qint64 limit) {
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0)
        return std::nullopt;
    // The size of what was opened, not of what stands at the path now, so that no file put in
    // its place between the two gets by.
    struct stat status {};
    qint64 expected = 0;
    if (::fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)) {
        if (status.st_size > limit)
            throw TooLargeError(path, status.st_size, limit);
        expected = status.st_size;
    }
    // One byte more than the file should hold: a read that fills it finds a file that grew.
    const qint64 most = limit + 1;
    QByteArray bytes(qsizetype(std::min(most, std::max<qint64>(expected + 1, 4096))),
                     Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used == most)
                throw TooLargeError(path, -1, limit);
            bytes.resize(qsizetype(std::min(most, qint64(bytes.size()) * 2)));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + used, std::size_t(bytes.size() - used));
        if (got < 0 && errno == EINTR)
            continue;
        // A read that fails part-way keeps what came before it, as QFile::readAll does.
        if (got <= 0)
            break;
        used += got;
    }
    bytes.truncate(used);
    return bytes;
}

} // namespace

QByteArray readBytes(const QString& path, qint64 limit) {
    return readBytes(path, fileKind(path), limit);
}

QByteArray readBytes(const QString& path, FileKind kind, qint64 limit) {
    // A FIFO or device would block or never end; only regular files are text files.
    if (kind == FileKind::Other)
        throw OpenError(path, QStringLiteral("Not a regular file"));
    if (kind == FileKind::Regular)
        if (std::optional<QByteArray> bytes = readRegular(path, limit))
            return *std::move(bytes);
    // A file missing, a folder, or one that would not open: QFile tells why in its own words.
    return readWithQFile(path, limit);
}

QStringList readLines(const QString& path, qint64 limit) {
    return splitLines(decode(readBytes(path, limit)));
}

QStringList readLines(const QString& path, FileKind kind, qint64 limit) {
    return splitLines(decode(readBytes(path, kind, limit)));
}

} // namespace TextFile

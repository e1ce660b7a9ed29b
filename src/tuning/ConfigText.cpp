/*
 * Keeps a config's bytes as they are and presents them as units of one byte, or of two in a UTF-16
 * file. The constructor settles the encoding, where the text begins and how many units it has; at,
 * decode and encode all depend on that result. encode goes the other way, giving new text the
 * encoding the file already has.
 */
#include "tuning/ConfigText.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

namespace {

// Built from Qt's own decoder rather than typed in, so both directions agree on every byte. Qt's
// encoder is not used: what it writes for a character the code page lacks depends on the backend.
const QHash<char16_t, char>& windows1252Bytes() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> bytes;
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
            const char byte = char(b);
            const QString decoded = decoder(QByteArrayView(&byte, 1));
            // A byte without a character of its own gets no entry.
            if (decoded.size() == 1 && decoded.front() != QChar::ReplacementCharacter)
                bytes.insert(decoded.front().unicode(), byte);
        }
        return bytes;
    }();
    return table;
}

bool isValidUtf8(QByteArrayView bytes) {
    // Stateless makes a sequence broken off at the end count as an error instead of waiting for
    // more bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder call returns a lazy result; converting it to QString does the decoding, so
    // hasError means something only after this line.
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

ConfigText::ConfigText(QByteArray bytes) : raw(std::move(bytes)) {
    const QByteArrayView view(raw);
    if (view.startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        begin = 2;
        unitSize = 2;
    } else if (view.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        begin = 2;
        unitSize = 2;
    } else if (view.startsWith("\xEF\xBB\xBF")) {
        begin = 3;
    }
    // An odd last byte of a UTF-16 file is no unit; it stays in the file as it is.
    const qsizetype available = (raw.size() - begin) / unitSize;
    // A UTF-16 file of 7 bytes has (7 - 2) / 2 = 2 units. Counting them goes through at, so
    // encoding, begin and unitSize must be set before this.
    units = 0;
    // The text ends at the first zero unit, though the bytes behind it stay in raw. In UTF-16 both
    // bytes must be zero, so the zero half of an ASCII letter does not end it.
    while (units < available && at(units) != 0)
        ++units;
    // Without a mark, one invalid sequence before the first zero unit makes the whole file
    // Windows-1252; plain ASCII passes as UTF-8.
    if (unitSize == 1 && begin == 0 && !isValidUtf8(view.sliced(0, units)))
        encoding = Encoding::Windows1252;
}

// The unit is not checked against the size. In UTF-8 a unit is a byte, not a character: "é" reads
// as 0xC3, then 0xA9.
char16_t ConfigText::at(qsizetype unit) const {
    const char* p = raw.constData() + begin + unit * unitSize;
    switch (encoding) {
    case Encoding::Utf16LE:
        return qFromLittleEndian<char16_t>(p);
    case Encoding::Utf16BE:
        return qFromBigEndian<char16_t>(p);
    default:
        // Without the cast, a signed char such as 0xE9 would widen to 0xFFE9.
        return char16_t(static_cast<unsigned char>(*p));
    }
}

// Both ends should fall between characters: a range that splits a UTF-8 sequence decodes to
// replacement characters there.
QString ConfigText::decode(qsizetype start, qsizetype end) const {
    const QByteArrayView bytes =
        QByteArrayView(raw).sliced(byteOffset(start), (end - start) * unitSize);
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE)(bytes);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE)(bytes);
    case Encoding::Utf8:
        return QStringDecoder(QStringConverter::Utf8)(bytes);
    case Encoding::Windows1252:
        break;
    }
    return QStringDecoder("windows-1252")(bytes);
}

// Adds no byte order mark, so the result can stand in the middle of a file.
QByteArray ConfigText::encode(const QString& text) const {
    switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (encoding == Encoding::Utf16LE)
                qToLittleEndian<char16_t>(text.at(i).unicode(), bytes.data() + 2 * i);
            else
                qToBigEndian<char16_t>(text.at(i).unicode(), bytes.data() + 2 * i);
        }
        return bytes;
    }
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Windows1252:
        break;
    }
    const QHash<char16_t, char>& table = windows1252Bytes();
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the BMP is one "?", not one per surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // "€" becomes the byte 0x80, while "Ω", which the table lacks, becomes "?". For a
        // surrogate pair c is still the high half, which has no entry either.
        bytes.append(table.value(c.unicode(), '?'));
    }
    return bytes;
}

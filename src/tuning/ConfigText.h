#pragma once

#include <QByteArray>
#include <QString>

// A config file's bytes as the game's command buffer reads them, kept whole so that a save can
// change a few values and leave every other byte as it was, whatever the encoding.
//
// The text is a run of units: single bytes, or two-byte units after a UTF-16 byte-order mark. A
// UTF-8 mark is skipped. The text ends at the first NUL unit, as the game's C string does; what
// follows stays in the file untouched. Only ASCII units carry meaning to the game's parser, so
// units are compared as numbers and decoded to text only for the names and values they hold.
class ConfigText {
public:
    explicit ConfigText(QByteArray bytes);

    const QByteArray& bytes() const { return raw; }
    // Units of the text, up to its end.
    qsizetype size() const { return units; }
    // The unit at index, 0 to size() - 1.
    char16_t at(qsizetype unit) const;
    // Where the unit at index starts in bytes(); size() gives where the text ends.
    qsizetype byteOffset(qsizetype unit) const { return begin + unit * unitSize; }

    // The units [start, end) as text: UTF-16 as marked, otherwise UTF-8 when the whole text is
    // valid UTF-8 and Windows-1252 when not.
    QString decode(qsizetype start, qsizetype end) const;
    // Text in the file's own encoding, ready to stand between its bytes. A character the file's
    // encoding lacks becomes "?".
    QByteArray encode(const QString& text) const;

private:
    enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };

    QByteArray raw;
    Encoding encoding = Encoding::Utf8;
    qsizetype begin = 0;
    int unitSize = 1;
    qsizetype units = 0;
};

#pragma once

#include <QByteArray>

// An uncompressed true-colour TGA of one grey, the kind most levelshots are.
inline QByteArray tgaPicture(int width, int height) {
    QByteArray bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 0xff);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xff);
    bytes[15] = char(height >> 8);
    bytes[16] = 24;
    bytes.append(QByteArray(qsizetype(width) * height * 3, '\x40'));
    return bytes;
}

/*
 * Decodes a TGA file held in memory into a 32-bit QImage. readTga takes the header apart, refuses
 * unsupported kinds and sizes, and compares the byte count with the least the pixels need.
 * Uncompressed pixels are then copied row by row, while run-length ones go packet by packet
 * through a cursor that moves across row ends. Each failure leaves through refuse, which returns
 * the null image and stores the reason when one is wanted.
 */
#include "mapart/TgaImage.h"

#include <cstdint>

namespace {

constexpr qsizetype headerSize = 18;

QImage refuse(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return {};
}

// The image row that the n-th row of the file fills.
int rowFor(int n, int rows, bool topDown) {
    // With 4 rows stored bottom to top, file row 0 fills image row 3.
    return topDown ? n : rows - 1 - n;
}

} // namespace

QImage readTga(QByteArrayView bytes, int largestSide, QString* why) {
    if (bytes.size() < headerSize)
        return refuse(why, QStringLiteral("TGA header too short"));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const int idLength = p[0];
    const int colourMapType = p[1];
    const int type = p[2];
    // Sizes are stored low byte first: the bytes 0x00, 0x02 give 512.
    const int columns = p[12] | (p[13] << 8);
    const int rows = p[14] | (p[15] << 8);
    const int bits = p[16];
    const bool topDown = (p[17] & 0x20) != 0;
    if (type != 2 && type != 3 && type != 10)
        return refuse(why, QStringLiteral("TGA type %1 is not read by the game").arg(type));
    if (colourMapType != 0)
        return refuse(why, QStringLiteral("TGA colour maps are not read by the game"));
    const bool grey = type == 3;
    // Type 3 passes with 8, 24 or 32 bits, the other two with 24 or 32, so pixelBytes below is 1,
    // 3 or 4.
    if (grey ? bits != 8 && bits != 24 && bits != 32 : bits != 24 && bits != 32)
        return refuse(why,
                      QStringLiteral("TGA of %1 bits per pixel is not read by the game").arg(bits));
    if (columns == 0 || rows == 0 || columns > largestSide || rows > largestSide)
        return refuse(why, QStringLiteral("TGA size %1 x %2 refused").arg(columns).arg(rows));
    const qsizetype pixelBytes = bits / 8;
    const qsizetype pixels = qsizetype(columns) * rows;
    // Pixel data follows the header and an id field of up to 255 bytes. If that field runs past
    // the end, available goes negative and the file is refused below, since least is above 0.
    qsizetype at = headerSize + idLength;
    const qsizetype available = bytes.size() - at;
    // Checked before the picture is allocated: a file cannot claim more than it can hold. A run
    // packet gives at most 128 pixels for its 1 + pixelBytes bytes.
    const qsizetype least =
        type == 10 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    // For type 10, 300 pixels of 3 bytes need at least 3 packets of 4 bytes, so least is 12. That
    // is only a lower bound, hence the further checks in the packet loop; for the other types it
    // is exact and their loop needs none.
    if (available < least)
        return refuse(why, QStringLiteral("TGA file truncated"));

    QImage image(columns, rows, bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return refuse(why, QStringLiteral("no memory for the picture"));
    auto pixelAt = [&](qsizetype from) -> QRgb {
        if (pixelBytes == 1)
            return qRgb(p[from], p[from], p[from]);
        const int alpha = pixelBytes == 4 ? p[from + 3] : 255;
        // The file stores blue, green, red, then alpha.
        return qRgba(p[from + 2], p[from + 1], p[from], alpha);
    };
    if (type != 10) {
        for (int n = 0; n < rows; ++n) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(rowFor(n, rows, topDown)));
            for (int c = 0; c < columns; ++c, at += pixelBytes)
                line[c] = pixelAt(at);
        }
        return image;
    }
    // Packets may run on from one row into the next, as the game reads them.
    int n = 0;
    int c = 0;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(rowFor(0, rows, topDown)));
    auto put = [&](QRgb pixel) {
        line[c] = pixel;
        if (++c == columns) {
            c = 0;
            // After the last row there is no next line to fetch; n == rows then ends the loops
            // that call put.
            if (++n < rows)
                line = reinterpret_cast<QRgb*>(image.scanLine(rowFor(n, rows, topDown)));
        }
    };
    while (n < rows) {
        if (at >= bytes.size())
            return refuse(why, QStringLiteral("TGA file truncated"));
        const int header = p[at++];
        // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03
        // precedes 4 separate pixels.
        const int count = 1 + (header & 0x7F);
        if (header & 0x80) {
            if (bytes.size() - at < pixelBytes)
                return refuse(why, QStringLiteral("TGA file truncated"));
            const QRgb pixel = pixelAt(at);
            at += pixelBytes;
            for (int i = 0; i < count && n < rows; ++i)
                put(pixel);
        } else {
            // The whole packet must be present, even pixels that would fall past the last row and
            // are dropped below.
            if (bytes.size() - at < count * pixelBytes)
                return refuse(why, QStringLiteral("TGA file truncated"));
            for (int i = 0; i < count && n < rows; ++i, at += pixelBytes)
                put(pixelAt(at));
        }
    }
    return image;
}

#include "qt/ProgramIcon.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <cstdint>
#include <cstring>

namespace {

// Width and height, then premultiplied ARGB32 rows; anything else is not taken.
QImage pictureOf(const QByteArray& pixels) {
    std::uint32_t size[2] = {};
    if (pixels.size() < qsizetype(sizeof size))
        return {};
    std::memcpy(size, pixels.constData(), sizeof size);
    if (size[0] == 0 || size[0] > 1024 || size[1] == 0 || size[1] > 1024 ||
        pixels.size() != qsizetype(sizeof size) + qsizetype(size[0]) * size[1] * 4)
        return {};
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()) + sizeof size, int(size[0]),
                  int(size[1]), int(size[0]) * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QIcon programIcon(qreal devicePixelRatio) {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QByteArray pixels =
            QResource(QStringLiteral(":/icons/%1.argb").arg(size)).uncompressedData();
        // The picture only borrows the bytes; the pixmap made from it is a copy.
        const QImage picture = pictureOf(pixels);
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
        // The first picture that covers 64 pixels at this density is the last one needed.
        if (size >= 64 * devicePixelRatio)
            break;
    }
    return icon;
}

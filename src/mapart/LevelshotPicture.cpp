/*
 * Finds a map's picture file, reads its bytes and decodes them with the reader its extension
 * selects, scaling wide pictures down. Limits apply in turn to the file's size, the claimed
 * dimensions and the decoded width. A failure at any step comes back as a null image with its
 * reason, which readLevelshot prefixes with the file's description.
 */
#include "mapart/LevelshotPicture.h"

#include "mapart/Levelshot.h"
#include "mapart/TgaImage.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

// Lets a caller report and return in one statement; why may be null, and is then left alone.
QImage refuse(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return {};
}

// Height in proportion, rounded down but at least 1: 1024 x 768 at width 256 gives 192, while 4096
// x 8 would give 0 and becomes 1. The product is 64-bit so that it cannot overflow; size must have
// a nonzero width.
int heightAt(QSize size, int width) {
    return std::max(1, int(qint64(size.height()) * width / size.width()));
}

// A null image passes through, keeping the reason its reader gave, and a narrow one is never
// enlarged.
QImage scaledFor(const QImage& image, const PictureLimits& limits) {
    if (image.isNull() || image.width() <= limits.width)
        return image;
    // A picture far wider than high keeps a row: scaledToWidth would round it to none.
    return image.scaled(limits.width, heightAt(image.size(), limits.width), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QImage readWithQt(const QByteArray& bytes, const char* format, QString* why,
                  const PictureLimits& limits) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The loader the game picks by the name reads it, or nothing does.
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(limits.allocationMiB);
    // Asked before read() so that an oversized picture is refused on its claimed dimensions,
    // before its pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refuse(why, QStringLiteral("not a %1 picture: %2")
                               .arg(QString::fromLatin1(format), reader.errorString()));
    if (size.width() > limits.largestSide || size.height() > limits.largestSide)
        return refuse(
            why,
            QStringLiteral("picture size %1 x %2 refused").arg(size.width()).arg(size.height()));
    // JPEG decodes straight to the smaller size, which saves most of the work.
    if (size.width() > limits.width)
        reader.setScaledSize(QSize(
            limits.width, std::max(1, int(qint64(size.height()) * limits.width / size.width()))));
    QImage image = reader.read();
    if (image.isNull())
        return refuse(why, QStringLiteral("damaged %1 picture: %2")
                               .arg(QString::fromLatin1(format), reader.errorString()));
    return image;
}

} // namespace

QImage decodeLevelshot(const QByteArray& bytes, QByteArrayView extension, QString* why,
                       const PictureLimits& limits) {
    if (bytes.size() > limits.largestFile)
        return refuse(why, QStringLiteral("picture file too large"));
    // The comparisons are exact, so extension must come in lower case, as findLevelshot gives it.
    if (extension == "tga")
        return scaledFor(readTga(bytes, limits.largestSide, why), limits);
    if (extension == "jpg" || extension == "jpeg")
        return scaledFor(readWithQt(bytes, "jpeg", why, limits), limits);
    if (extension == "png" || extension == "bmp")
        return scaledFor(readWithQt(bytes, extension == "png" ? "png" : "bmp", why, limits),
                         limits);
    return refuse(why, QStringLiteral("no reader for .%1 pictures")
                           .arg(QString::fromLatin1(extension.data(), extension.size())));
}

QImage readLevelshot(const GameFiles& files, QByteArrayView map, QString* why,
                     const PictureLimits& limits) {
    const std::optional<Levelshot> shot = findLevelshot(files, map);
    if (!shot)
        return refuse(why, QStringLiteral("no levelshot"));
    const std::optional<QByteArray> bytes = readGameFile(shot->file, limits.largestFile);
    if (!bytes)
        return refuse(why, shot->file.describe() + QStringLiteral(": cannot be read"));
    // Collected here and not in why, which may be null, so that the file can be named in front of
    // it.
    QString reason;
    QImage picture = decodeLevelshot(*bytes, shot->extension, &reason, limits);
    if (picture.isNull())
        return refuse(why, shot->file.describe() + QStringLiteral(": ") + reason);
    return picture;
}

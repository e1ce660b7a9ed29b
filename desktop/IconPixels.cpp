// Turns a rendered icon picture into its pixels as the window takes them: the width and height as
// 32-bit numbers, then premultiplied ARGB32 rows in this machine's byte order. The program builds
// its window icon from these without an image decoder, which would cost it more at start-up than
// the whole rest of the icon.

#include <QFile>
#include <QImage>
#include <cstdint>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE.png PIXELS\n", argv[0]);
        return 2;
    }
    const QImage picture =
        QImage(QFile::decodeName(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QByteArray bytes;
    const std::uint32_t size[] = {std::uint32_t(picture.width()), std::uint32_t(picture.height())};
    bytes.append(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < picture.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(picture.constScanLine(y)),
                     qsizetype(picture.width()) * 4);
    QFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

/*
 * Builds picture files in memory and checks what the levelshot readers make of them: which TGA
 * kinds decode and in what pixel order, how pictures are scaled, and what is refused. Small
 * builders make a file, which a test then cuts, alters in its header or gives a wrong extension. A
 * refusal has to give a null image and also a reason. The last two tests go further out: one picks
 * the file from an archive in a game folder, the other keeps decoded pictures in a cache bounded
 * by bytes.
 */
#include "mapart/LevelshotPicture.h"

#include "mapart/PictureCache.h"
#include "mapart/TgaImage.h"
#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A TGA file: the 18-byte header, then data as given.
QByteArray tga(int type, int width, int height, int bits, int attributes, const QByteArray& data,
               int colourMapType = 0) {
    // Fields not set below stay zero, among them byte 0, the length of the comment between header
    // and pixels. Sizes are stored low byte first: a width of 640 (0x280) becomes 0x80, 0x02.
    QByteArray out(18, '\0');
    out[1] = char(colourMapType);
    out[2] = char(type);
    out[12] = char(width & 0xFF);
    out[13] = char(width >> 8);
    out[14] = char(height & 0xFF);
    out[15] = char(height >> 8);
    out[16] = char(bits);
    out[17] = char(attributes);
    return out + data;
}

// The length is given because colours hold zero bytes: red is 00 00 FF, which would be empty if
// read as a terminated string.
QByteArray bgr(int b, int g, int r) {
    const char bytes[] = {char(b), char(g), char(r)};
    return QByteArray(bytes, 3);
}

struct TgaCase {
    const char* behaviour;
    QByteArray bytes;
    QRgb topLeft;
    QRgb bottomRight;
};

void PrintTo(const TgaCase& c, std::ostream* out) {
    *out << c.behaviour;
}

class TgaKinds : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaKinds, AreReadAsTheGameReadsThem) {
    QString why;
    const QImage image = readTga(GetParam().bytes, 4096, &why);
    ASSERT_FALSE(image.isNull()) << why.toStdString();
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), GetParam().topLeft);
    EXPECT_EQ(image.pixel(1, 1), GetParam().bottomRight);
}

const QByteArray red = bgr(0, 0, 255), green = bgr(0, 255, 0), blue = bgr(255, 0, 0),
                 white = bgr(255, 255, 255);

// The first case stores red, green, blue, white, so red and green are the bottom row, leaving blue
// top left and green bottom right. Attribute 0x28 is bit 5 plus eight alpha bits. A run-length
// packet byte holds the count less one, and its top bit marks a run: 0x82 is three reds, filling
// the first row and half of the second, 0x00 is one raw pixel and 0x03 is four.
INSTANTIATE_TEST_SUITE_P(
    Table, TgaKinds,
    testing::Values(
        // Rows come bottom first unless attribute bit 5 is set.
        TgaCase{"true colour, 24 bits, bottom to top",
                tga(2, 2, 2, 24, 0, red + green + blue + white), qRgb(0, 0, 255), qRgb(0, 255, 0)},
        TgaCase{
            "true colour, 32 bits, top to bottom",
            tga(2, 2, 2, 32, 0x28, red + '\x80' + green + '\xff' + blue + '\xff' + white + '\x40'),
            qRgba(255, 0, 0, 0x80), qRgba(255, 255, 255, 0x40)},
        TgaCase{"grey, 8 bits", tga(3, 2, 2, 8, 0x20, QByteArray("\x10\x20\x30\x40", 4)),
                qRgb(0x10, 0x10, 0x10), qRgb(0x40, 0x40, 0x40)},
        TgaCase{"run-length, a run going on into the next row",
                tga(10, 2, 2, 24, 0x20, '\x82' + red + '\x00' + white), qRgb(255, 0, 0),
                qRgb(255, 255, 255)},
        TgaCase{"run-length, raw packets",
                tga(10, 2, 2, 24, 0x20, '\x03' + red + green + blue + white), qRgb(255, 0, 0),
                qRgb(255, 255, 255)},
        TgaCase{"an image comment skipped",
                [] {
                    QByteArray bytes = tga(2, 2, 2, 24, 0x20, "abc" + red + green + blue + white);
                    // Byte 0 tells the reader to skip the three bytes of "abc". Taken as pixels,
                    // they would shift the colours by one pixel.
                    bytes[0] = 3;
                    return bytes;
                }(),
                qRgb(255, 0, 0), qRgb(255, 255, 255)}));

// Hostile and unsupported files: refused, each after reading no more than its header.
TEST(TgaFiles, ThatTheGameRefusesOrThatClaimTooMuchAreRefused) {
    const QByteArray pixels = red + green + blue + white;
    const struct {
        const char* behaviour;
        QByteArray bytes;
    } cases[] = {
        {"a header cut short", tga(2, 2, 2, 24, 0, {}).first(17)},
        {"colour-mapped", tga(1, 2, 2, 8, 0, "abcd", 1)},
        {"a colour map with true colour", tga(2, 2, 2, 24, 0, pixels, 1)},
        {"run-length grey, which the game does not read", tga(11, 2, 2, 8, 0, "\x83\x10")},
        {"16 bits per pixel", tga(2, 2, 2, 16, 0, pixels)},
        {"8-bit true colour", tga(2, 2, 2, 8, 0, pixels)},
        {"no pixels", tga(2, 0, 2, 24, 0, pixels)},
        {"wider than the limit", tga(2, 4097, 1, 24, 0, QByteArray(4097 * 3, 'x'))},
        {"truncated", tga(2, 2, 2, 24, 0, pixels.first(11))},
        {"huge-claiming, uncompressed", tga(2, 4096, 4096, 32, 0, pixels)},
        {"huge-claiming, run-length", tga(10, 4096, 4096, 32, 0, QByteArray(1000, '\xff'))},
        {"run-length data ending early", tga(10, 2, 2, 24, 0, '\x81' + red + '\x01' + red)},
        {"a comment longer than the file",
         [&] {
             QByteArray bytes = tga(2, 2, 2, 24, 0, pixels);
             bytes[0] = char(200);
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_TRUE(readTga(c.bytes, 4096, &why).isNull()) << c.behaviour;
        EXPECT_FALSE(why.isEmpty()) << c.behaviour;
    }
}

// A failed save is reported but doesn't end the test here: the ASSERT macros return without a
// value, so they can't be used in a function that returns one.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QImage plainPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    return image;
}

// Pictures are shrunk in proportion to 256 wide: 480 * 256 / 640 = 192. For 1024 by 1 the same sum
// gives a quarter of a row, hence the separate check below.
TEST(LevelshotPicture, IsScaledToTheWidthShownWhateverItsKind) {
    const QImage picture = plainPicture(640, 480);
    QByteArray tgaBytes = tga(2, 640, 480, 24, 0, QByteArray(640 * 480 * 3, '\x40'));
    const struct {
        QByteArray bytes;
        const char* extension;
    } cases[] = {{tgaBytes, "tga"},
                 {encoded(picture, "jpeg"), "jpg"},
                 {encoded(picture, "jpeg"), "jpeg"},
                 {encoded(picture, "png"), "png"},
                 {encoded(picture, "bmp"), "bmp"}};
    for (const auto& c : cases) {
        QString why;
        const QImage image = decodeLevelshot(c.bytes, c.extension, &why);
        EXPECT_EQ(image.size(), QSize(256, 192)) << c.extension << ": " << why.toStdString();
    }
    // A picture far wider than high keeps a row.
    EXPECT_EQ(decodeLevelshot(tga(2, 1024, 1, 24, 0, QByteArray(1024 * 3, 'x')), "tga").size(),
              QSize(256, 1));
    // Narrower pictures keep their size.
    EXPECT_EQ(decodeLevelshot(encoded(plainPicture(128, 96), "png"), "png").size(), QSize(128, 96));
}

// The PNG's header chunk with another size, its check sum made right again.
QByteArray withPngSize(QByteArray png, quint32 width, quint32 height) {
    // After the chunk type come width and height, 4 bytes each with the high byte first, then 5
    // bytes of other fields. The check sum covers type and data, 4 + 13 = 17 bytes, and follows
    // them directly. 100,000 (0x186A0) is written 00 01 86 A0.
    const qsizetype ihdr = png.indexOf("IHDR");
    for (int i = 0; i < 4; ++i) {
        png[ihdr + 4 + i] = char(width >> (24 - 8 * i));
        png[ihdr + 8 + i] = char(height >> (24 - 8 * i));
    }
    // Has to come after the new size is written. With the old sum a reader could refuse the chunk
    // as damaged, and the claimed size would go untested.
    const quint32 crc = crc32Of(png.mid(ihdr, 17));
    for (int i = 0; i < 4; ++i)
        png[ihdr + 17 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// The JPEG's frame header with another size.
QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height) {
    // FF C0 marks a baseline frame header, which the JPEG passed in must have. Two bytes of length
    // and one of precision follow, then height before width, high byte first: 60,000 (0xEA60)
    // becomes EA 60.
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

TEST(LevelshotPicture, RefusesDamagedHugeClaimingAndMisnamedPictures) {
    const QByteArray png = encoded(plainPicture(64, 64), "png");
    const QByteArray jpeg = encoded(plainPicture(64, 64), "jpeg");
    const struct {
        const char* behaviour;
        QByteArray bytes;
        const char* extension;
    } cases[] = {
        {"a PNG claiming 100,000 pixels a side", withPngSize(png, 100000, 100000), "png"},
        {"a PNG claiming 4,097 pixels wide", withPngSize(png, 4097, 64), "png"},
        {"a JPEG claiming 60,000 pixels a side", withJpegSize(jpeg, 60000, 60000), "jpg"},
        {"a PNG cut in half", png.first(png.size() / 2), "png"},
        {"a JPEG cut after its header", jpeg.first(200), "jpg"},
        {"a PNG named .jpg, which the game reads as a JPEG", png, "jpg"},
        {"garbage as a JPEG", QByteArray(4000, '\x5a'), "jpeg"},
        {"garbage as a PNG", QByteArray(4000, '\x5a'), "png"},
        {"garbage as a BMP", QByteArray(4000, '\x5a'), "bmp"},
        {"garbage as a TGA", QByteArray(4000, '\x5a'), "tga"},
        {"a PCX, which has no reader here", QByteArray(4000, '\x0a'), "pcx"},
        {"nothing at all", QByteArray(), "png"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_TRUE(decodeLevelshot(c.bytes, c.extension, &why).isNull()) << c.behaviour;
        EXPECT_FALSE(why.isEmpty()) << c.behaviour;
    }
}

// The first file in the game's order is the picture, damaged or not: the game stops at it too.
TEST(LevelshotPicture, IsReadFromTheFileTheGameShowsAndNamesItWhenRefused) {
    const GameFolder game;
    const QByteArray picture = tga(2, 2, 2, 24, 0x20, red + green + blue + white);
    // The garbage good.jpg is stored first, yet .tga is tried before .jpg. For bad it is the
    // reverse: its TGA is cut to the header and 2 of 12 pixel bytes, and the whole JPEG beside it
    // must not stand in.
    game.writeFilledArchive("baseq3/pak0.pk3",
                            {{"levelshots/good.jpg", "not a JPEG"},
                             {"levelshots/good.tga", picture},
                             {"levelshots/bad.tga", picture.first(20)},
                             {"levelshots/bad.jpg", encoded(plainPicture(8, 8), "jpeg")}});
    const GameFiles files = GameFiles::scan(game.path(), game.path(), {"baseq3"}, {"levelshots/"});
    QString why;
    const QImage good = readLevelshot(files, "good", &why);
    ASSERT_FALSE(good.isNull()) << why.toStdString();
    EXPECT_EQ(good.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(readLevelshot(files, "bad", &why).isNull());
    EXPECT_TRUE(why.endsWith(u"levelshots/bad.tga: TGA file truncated"_qs)) << why.toStdString();
    EXPECT_TRUE(readLevelshot(files, "none", &why).isNull());
    EXPECT_EQ(why, u"no levelshot"_qs);
}

TEST(PictureCache, KeepsTheMostRecentlyUsedWithinItsBytes) {
    const QImage picture = plainPicture(16, 16); // 1 KiB of pixels
    const qint64 each = PictureCache::costOf(picture);
    PictureCache cache(3 * each);
    cache.insert("a", picture);
    cache.insert("b", picture);
    cache.insert("none", QImage()); // a map without a picture is remembered too
    EXPECT_LE(cache.bytes(), 3 * each);
    ASSERT_TRUE(cache.find("a")); // now the most recent
    // a, b and c alone come to exactly 3 * each and would fit, so b has to go only because the
    // null picture is charged something too.
    cache.insert("c", picture);   // drops b, the least recently used
    EXPECT_FALSE(cache.find("b"));
    // A key that is held gives a result even when its picture is null, so a caller can tell a map
    // known to have no picture from one not looked up yet.
    ASSERT_TRUE(cache.find("none"));
    EXPECT_TRUE(cache.find("none")->isNull());
    EXPECT_TRUE(cache.find("a"));
    EXPECT_TRUE(cache.find("c"));
    EXPECT_LE(cache.bytes(), 3 * each);
    // A picture larger than the whole cache is not kept, and drops nothing.
    cache.insert("huge", plainPicture(64, 64));
    EXPECT_FALSE(cache.find("huge"));
    EXPECT_EQ(cache.count(), 3);
    // Kept again under the same key, it is counted once.
    cache.insert("a", picture);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.bytes(), 3 * each);
}

} // namespace

#pragma once

#include "mapart/GameFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

// A levelshot's bytes made into a picture to show beside the map's name. The bytes come from
// whoever made the archive, so the picture is refused, quickly and without a large allocation,
// when it claims a size past the limits or does not decode.
struct PictureLimits {
    int largestSide = 4096;        // a picture claiming more on either side is refused unread
    qint64 largestFile = 16 << 20; // the most bytes read of a levelshot file
    int allocationMiB = 80;        // what Qt's readers may allocate for one picture
    int width = 256;               // shown at most this wide, the height in proportion
};

// The picture of a file read by the loader for extension (as the game reads it: a .jpg is a JPEG
// whatever its bytes look like), scaled down to at most limits.width wide; a null image, with why
// set, when it is refused. TGA pictures go through readTga (the kinds the game reads), JPEG, PNG
// and BMP through Qt's readers, which are told the format and read the size before the pixels.
// The game's PCX pictures are not read (no reader): null, with why saying so.
QImage decodeLevelshot(const QByteArray& bytes, QByteArrayView extension, QString* why = nullptr,
                       const PictureLimits& limits = {});

// The picture the game shows for map among files (findLevelshot), read and decoded as above; a
// null image, with why set, when there is none or it is refused. Reads one archive entry or file:
// meant to run off the window's thread, one map at a time.
QImage readLevelshot(const GameFiles& files, QByteArrayView map, QString* why = nullptr,
                     const PictureLimits& limits = {});

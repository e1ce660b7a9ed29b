#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// The TGA pictures the game reads, and only those (R_LoadTGA in
// code/renderercommon/tr_image_tga.c): uncompressed true-colour (type 2) of 24 or 32 bits,
// uncompressed grey (type 3) of 8 bits, run-length true-colour (type 10) of 24 or 32 bits, with no
// colour map; rows bottom to top unless attribute bit 5 says top to bottom. Anything else the game
// refuses, and so does this reader.
//
// Written here instead of taking Qt's TGA plugin (qt6-image-formats-plugins), which refused 44 of
// the 52 TGA levelshots of OpenArena's data ("non-TrueVision 2.0"), decoded the others ten times
// slower, and was slow on damaged ones (docs/performance.md). This reader checks the size claimed
// against largestSide and against the bytes the file can hold before it allocates anything.

// The picture, or a null image with why set when it is refused.
QImage readTga(QByteArrayView bytes, int largestSide, QString* why = nullptr);

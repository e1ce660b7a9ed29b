// Any bytes as a levelshot (the first byte picks the loader): refused or made into a picture no
// wider than shown, and a TGA no larger than the limit, without a crash or a large allocation.
#include "FuzzInput.h"
#include "mapart/LevelshotPicture.h"
#include "mapart/TgaImage.h"

#include <array>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr std::array<const char*, 6> loaders = {"tga", "jpg", "jpeg",
                                                           "png", "pcx", "bmp"};
    const char* extension = loaders[data[0] % loaders.size()];
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const PictureLimits limits;
    QString why;
    const QImage picture = decodeLevelshot(bytes, extension, &why, limits);
    if (picture.isNull())
        FUZZ_CHECK(!why.isEmpty());
    else
        FUZZ_CHECK(picture.width() <= limits.width && picture.height() <= limits.largestSide);
    const QImage tga = readTga(bytes, 512);
    FUZZ_CHECK(tga.isNull() || (tga.width() <= 512 && tga.height() <= 512));
    return 0;
}

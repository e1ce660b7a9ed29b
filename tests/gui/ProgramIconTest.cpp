#include "qt/ProgramIcon.h"

#include <QList>
#include <QSize>
#include <gtest/gtest.h>

namespace {

QList<QSize> squares(std::initializer_list<int> sides) {
    QList<QSize> sizes;
    for (const int side : sides)
        sizes.append(QSize(side, side));
    return sizes;
}

// The window carries the pictures up to the first that covers 64 pixels at the screen's density:
// every picture it carries is converted and sent to the X server as the window is made.
TEST(ProgramIcon, CarriesThePicturesUpToTheFirstThatCovers64PixelsAtTheDensity) {
    const struct {
        qreal devicePixelRatio;
        QList<QSize> sizes;
    } cases[] = {
        {1, squares({16, 32, 48, 64})},           {1.25, squares({16, 32, 48, 64, 128})},
        {2, squares({16, 32, 48, 64, 128})},      {3, squares({16, 32, 48, 64, 128, 256})},
        {8, squares({16, 32, 48, 64, 128, 256})},
    };
    for (const auto& c : cases) {
        const QIcon icon = programIcon(c.devicePixelRatio);
        EXPECT_EQ(icon.availableSizes(), c.sizes) << "at a density of " << c.devicePixelRatio;
        for (const QSize& size : c.sizes)
            EXPECT_FALSE(icon.pixmap(size, 1.0).isNull()) << size.width() << " pixels";
    }
}

} // namespace

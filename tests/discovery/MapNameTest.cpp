/*
 * Checks the two steps from an archive entry to a name for the console: mapNameOf cuts the map's
 * name out of the entry's path, and isSafeMapName decides whether a name may go into a command.
 * Both are tables of inputs and expected results.
 */
#include "discovery/MapName.h"

#include <gtest/gtest.h>

namespace {

TEST(MapName, IsTheLastPathComponentWithItsFirstLowerCaseBspRemoved) {
    // Both slashes separate folders, and one at the very end is dropped first: "maps/folder.bsp/"
    // gives "folder", but "maps/twice.bsp//" still ends in a separator and gives an empty name.
    // The first ".bsp" goes wherever it stands, so "x.bspfoo.bsp" becomes "xfoo.bsp"; in capitals
    // it stays.
    const struct {
        const char* entry;
        const char* map;
    } cases[] = {
        {"maps/q3dm17.bsp", "q3dm17"},
        {"maps/Q3DM7.BSP", "Q3DM7.BSP"},
        {"maps/ctf.Bsp", "ctf.Bsp"},
        {"a.bsp.bsp", "a.bsp"},
        {"x.bspfoo.bsp", "xfoo.bsp"},
        {"q3dm1.bsp", "q3dm1"},
        {"deep/er/maps/arena.bsp", "arena"},
        {"maps\\win.bsp", "win"},
        {"maps\\sub/mixed.bsp", "mixed"},
        {"maps/sub\\mixed2.bsp", "mixed2"},
        {"maps/folder.bsp/", "folder"},
        {"maps/folder.bsp\\", "folder"},
        {"maps/twice.bsp//", ""},
        {"maps/.bsp", ""},
        {"maps/", "maps"},
        {"/", ""},
        {"", ""},
        {"bsp.bsp", "bsp"},
        {"maps/x.bs", "x.bs"},
        {"maps/über.bsp", "über"},
        {"maps/a b.bsp", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapNameOf(QString::fromUtf8(c.entry)), QString::fromUtf8(c.map)) << c.entry;
}

TEST(MapName, IsSafeUnlessItIsEmptyOrCouldStartAnotherConsoleCommand) {
    // A semicolon, a plus sign or a control character makes a name unsafe wherever it stands.
    // Blanks, slashes and a leading minus are accepted. The refused control characters end at
    // 0x7F, so 0x80 passes.
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("q3dm17"), true},
        {QStringLiteral("Q3DM7.BSP"), true},
        {QStringLiteral("über arena (v2) [final]-x_y.z"), true},
        {QStringLiteral("a/b\\c'd`e$f"), true},
        {QStringLiteral("-map"), true},
        {QStringLiteral("├⌐"), true},
        {QString(), false},
        {QStringLiteral(""), false},
        {QStringLiteral("q3dm1;quit"), false},
        {QStringLiteral(";"), false},
        {QStringLiteral("q3dm1\"; quit"), false},
        {QStringLiteral("q3dm1 +quit"), false},
        {QStringLiteral("+"), false},
        {QStringLiteral("q3dm1\nquit"), false},
        {QStringLiteral("q3dm1\rquit"), false},
        {QStringLiteral("q3dm1\tquit"), false},
        {QString(QStringLiteral("q3dm1")) + QChar(0) + QStringLiteral("quit"), false},
        {QStringLiteral("q3dm1\x01"), false},
        {QStringLiteral("q3dm1\x1F"), false},
        {QStringLiteral("q3dm1\x7F"), false},
        {QStringLiteral("q3dm1 "), true},
        {QString(QChar(0x80)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeMapName(c.name), c.safe) << c.name.toStdString();
}

} // namespace

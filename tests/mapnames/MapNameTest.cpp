/*
 * Checks two functions on map names against tables of rows: mapNameOf, which turns a path into a
 * map name or an empty string, and isSafeMapName, which accepts or refuses a name. Each test walks
 * its own table with EXPECT_EQ, so a failing row prints its path or name and the rows after it
 * still run.
 */
#include "mapnames/MapName.h"

#include <gtest/gtest.h>

namespace {

// The engine loads "map N" from "maps/N.bsp", comparing archive paths without regard to letter
// case or separator; whatever it cannot reach that way has no name.
TEST(MapName, IsThePathBelowMapsWithoutTheBspEndingInAnyLetterCase) {
    // An empty map means the path gives no name. One ending is removed, so "maps/a.bsp.bsp" gives
    // "a.bsp", and "\" becomes "/" in the result.
    const struct {
        const char* path;
        const char* map;
    } cases[] = {
        {"maps/q3dm17.bsp", "q3dm17"},
        {"maps/Q3DM7.BSP", "Q3DM7"},
        {"maps/ctf.Bsp", "ctf"},
        {"MAPS/Upper.bsp", "Upper"},
        {"Maps\\win.bsp", "win"},
        {"maps/df/run1.bsp", "df/run1"},
        {"maps\\df\\run2.BSP", "df/run2"},
        {"maps/sub\\mixed.bsp", "sub/mixed"},
        {"maps/a.bsp.bsp", "a.bsp"},
        {"maps/x.bspfoo.bsp", "x.bspfoo"},
        {"maps/bsp.bsp", "bsp"},
        {"maps/über.bsp", "über"},
        {"maps/a b.bsp", "a b"},
        {"maps/x", ""},
        {"maps/x.bs", ""},
        {"maps/x.bsp.txt", ""},
        {"maps/folder.bsp/", ""},
        {"maps/.bsp", ""},
        {"maps/", ""},
        {"maps.bsp", ""},
        {"mapsx/a.bsp", ""},
        {"q3dm1.bsp", ""},
        {"levels/extra/arena9.bsp", ""},
        {"deep/er/maps/arena.bsp", ""},
        {"/maps/rooted.bsp", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.map)) << c.path;
}

// The refused names hold ";", "+" or a control character, or are empty. A trailing space, quotes
// such as ' and the character 0x80 pass.
TEST(MapName, IsSafeUnlessItIsEmptyOrCouldStartAnotherConsoleCommand) {
    // The names are QString because one row holds a null character, at which a C string would end.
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

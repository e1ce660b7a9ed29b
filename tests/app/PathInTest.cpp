/*
 * Checks that pathIn puts a single slash between a folder and the names after it, whether or not
 * the folder brings its own.
 */
#include "base/PathIn.h"

#include <gtest/gtest.h>

namespace {

TEST(PathIn, PutsExactlyOneSlashBetweenAFolderAndAName) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "Tarvolin.ini", "Tarvolin.ini"}, // the current folder: the name stays relative
        {"/", "tmp", "/tmp"},
        {"/game", "baseq3", "/game/baseq3"},
        {"/game/", "baseq3", "/game/baseq3"}, // a folder written with its slash all the same
        {"mymod", "*.cfg", "mymod/*.cfg"},
        {"/game", "baseq3/maps/*.bsp", "/game/baseq3/maps/*.bsp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathIn(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), c.path)
            << c.folder << " + " << c.name;
}

TEST(PathIn, GoesSomeFoldersDeepOneNameAtATime) {
    EXPECT_EQ(pathIn(QStringLiteral("/game"), u"mymod", u"maps", QStringLiteral("q3dm17.bsp")),
              "/game/mymod/maps/q3dm17.bsp");
    EXPECT_EQ(pathIn(QString(), u"mymod", u"maps/*.bsp"), "mymod/maps/*.bsp");
    EXPECT_EQ(pathIn(QStringLiteral("/"), u"game", u"baseq3"), "/game/baseq3");
}

} // namespace

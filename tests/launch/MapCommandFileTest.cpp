#include "launch/MapCommandFile.h"

#include "support/GameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A name with a blank is quoted: the engine's "map" command takes its first word only.
TEST(MapCommandFile, HoldsExactlyTheMapCommandInWindows1252) {
    struct Case {
        QString map;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("q3dm17"), QByteArray("map q3dm17")},
        {QStringLiteral("df/run1"), QByteArray("map df/run1")},
        {QString::fromUtf8("café€5"), QByteArray("map caf\xE9\x80"
                                                 "5")},
        {QString::fromUtf8("café €5"), QByteArray("map \"caf\xE9 \x80"
                                                  "5\"")},
        {QStringLiteral("my map"), QByteArray("map \"my map\"")},
        {QString(), QByteArray("map ")},
    };
    GameFolder game;
    const QString path = game.pathOf(MapCommandFileName);
    for (const Case& c : cases) {
        ASSERT_TRUE(writeMapCommandFile(path, c.map)) << c.map.toStdString();
        const QByteArray written = fileBytes(path);
        EXPECT_EQ(written, c.bytes) << c.map.toStdString();
        const bool quoted = c.map.contains(u' ');
        EXPECT_EQ(written.size(), 4 + c.map.size() + (quoted ? 2 : 0));
    }
}

TEST(MapCommandFile, ReplacesALongerOlderFileCompletely) {
    GameFolder game;
    const QString path =
        game.write(MapCommandFileName, QByteArray("map a_much_longer_map_name_from_before\r\n"));
    ASSERT_TRUE(writeMapCommandFile(path, QStringLiteral("q3dm1")));
    EXPECT_EQ(fileBytes(path), QByteArray("map q3dm1"));
    EXPECT_EQ(QDir(game.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{MapCommandFileName})
        << "no temporary file is left behind";
}

TEST(MapCommandFile, IsNotWrittenWhereNoFileCanBeAndLeavesWhatStandsThere) {
    GameFolder game;
    game.write(QStringLiteral("folder/inside.txt"), "keep");
    const QString plainFile = game.write(QStringLiteral("plain"), "plain");
    const QString places[] = {
        game.pathOf(QStringLiteral("folder")),
        game.pathOf(QStringLiteral("missing/") + MapCommandFileName),
        plainFile + u'/' + MapCommandFileName,
    };
    for (const QString& path : places)
        EXPECT_FALSE(writeMapCommandFile(path, QStringLiteral("q3dm17"))) << path.toStdString();
    EXPECT_TRUE(QFileInfo(game.pathOf(QStringLiteral("folder"))).isDir());
    EXPECT_EQ(fileBytes(game.pathOf(QStringLiteral("folder/inside.txt"))), QByteArray("keep"));
    EXPECT_EQ(fileBytes(plainFile), QByteArray("plain"));
    EXPECT_FALSE(QFileInfo::exists(game.pathOf(QStringLiteral("missing"))));
}

TEST(MapCommandFile, NameWindows1252CannotExpressIsNotWrittenAndTheOldFileStays) {
    GameFolder game;
    const QString path = game.write(MapCommandFileName, QByteArray("map q3dm1"));
    for (const char* name : {"карта", "q3dm17 карта", "map😀", "地图"}) {
        EXPECT_FALSE(writeMapCommandFile(path, QString::fromUtf8(name))) << name;
        EXPECT_EQ(fileBytes(path), QByteArray("map q3dm1")) << name;
    }
}

} // namespace

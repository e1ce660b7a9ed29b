#include "launch/MapCommandFile.h"

#include "support/GameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The name is quoted when it holds a blank (the engine's "map" command takes its first word only)
// or a byte outside ASCII, which the engine reads as a blank: unquoted, "café" loads "caf".
TEST(MapCommandFile, HoldsTheMapCommandWithTheNameInTheBytesGiven) {
    struct Case {
        QByteArray gameName;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"q3dm17", "map q3dm17"},
        {"df/run1", "map df/run1"},
        {"caf\xC3\xA9", "map \"caf\xC3\xA9\""},      // UTF-8, as a loose file's name
        {"caf\x82", "map \"caf\x82\""},              // code page 437, as an old archive's
        {"\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0", // "карта"
         "map \"\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0\""},
        {"my map", "map \"my map\""},
        {"a;b", "map \"a;b\""},
        {"a+b", "map \"a+b\""},
        // The engine's tokenizer ends an unquoted word at a comment.
        {"comment//x", "map \"comment//x\""},
        {"df/*run", "map \"df/*run\""},
        {"df/run/", "map df/run/"},
        {"", "map "},
    };
    GameFolder game;
    const QString path = game.pathOf(MapCommandFileName);
    for (const Case& c : cases) {
        EXPECT_EQ(mapCommandFileContent(c.gameName), c.bytes) << c.gameName.toStdString();
        ASSERT_TRUE(writeMapCommandFile(path, c.gameName)) << c.gameName.toStdString();
        EXPECT_EQ(fileBytes(path), c.bytes) << c.gameName.toStdString();
    }
}

TEST(MapCommandFile, ReplacesALongerOlderFileCompletely) {
    GameFolder game;
    const QString path =
        game.write(MapCommandFileName, QByteArray("map a_much_longer_map_name_from_before\r\n"));
    ASSERT_TRUE(writeMapCommandFile(path, "q3dm1"));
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
        EXPECT_FALSE(writeMapCommandFile(path, "q3dm17")) << path.toStdString();
    EXPECT_TRUE(QFileInfo(game.pathOf(QStringLiteral("folder"))).isDir());
    EXPECT_EQ(fileBytes(game.pathOf(QStringLiteral("folder/inside.txt"))), QByteArray("keep"));
    EXPECT_EQ(fileBytes(plainFile), QByteArray("plain"));
    EXPECT_FALSE(QFileInfo::exists(game.pathOf(QStringLiteral("missing"))));
}

} // namespace

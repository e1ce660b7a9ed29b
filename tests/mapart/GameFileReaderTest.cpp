#include "mapart/GameFiles.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

GameFiles scanGame(const GameFolder& game) {
    return GameFiles::scan(game.path(), game.path(), {"baseq3"}, {"scripts/"});
}

// An archive changed after the scan is read as it is now, never as the scan found it: what the
// scan said of an entry's place is only a shortcut, checked against the archive's bytes.
TEST(GameFileReader, ReadsAnArchiveChangedSinceTheScanAsItNowIs) {
    const GameFolder game;
    const QByteArray before = QByteArray("{ map a longname Before }").repeated(20);
    const QByteArray after = QByteArray("{ map a longname Change }").repeated(20);
    game.writeFilledArchive("baseq3/a.pk3", {{"scripts/a.arena", before}});
    const GameFiles files = scanGame(game);
    const std::optional<GameFile> file = files.find("scripts/a.arena");
    ASSERT_TRUE(file && file->location);
    EXPECT_EQ(readGameFile(*file, 1 << 20), before);

    // The same layout, other bytes.
    game.writeFilledArchive("baseq3/a.pk3", {{"scripts/a.arena", after}});
    EXPECT_EQ(readGameFile(*file, 1 << 20), after);
    // The entry moved to another place in the directory: not the file the scan found.
    game.writeFilledArchive("baseq3/a.pk3", {{"scripts/b.arena", "b"}, {"scripts/a.arena", after}});
    EXPECT_EQ(readGameFile(*file, 1 << 20), std::nullopt);
    // Gone.
    game.write("baseq3/a.pk3", "not an archive");
    EXPECT_EQ(readGameFile(*file, 1 << 20), std::nullopt);
}

TEST(GameFileReader, OpensEachArchiveOnceForFilesReadOneAfterAnother) {
    const GameFolder game;
    QList<QPair<QString, QByteArray>> scripts;
    for (int i = 0; i < 30; ++i)
        scripts.append({QStringLiteral("scripts/s%1.arena").arg(i), QByteArray::number(i)});
    game.writeFilledArchive("baseq3/a.pk3", scripts);
    game.writeFilledArchive("baseq3/b.pk3", {{"scripts/b.arena", "b"}});
    const GameFiles files = scanGame(game);
    GameFileReader reader;
    for (int i = 0; i < 30; ++i) {
        const std::optional<GameFile> file =
            files.find(QStringLiteral("scripts/s%1.arena").arg(i).toUtf8());
        ASSERT_TRUE(file);
        EXPECT_EQ(reader.read(*file, 100), QByteArray::number(i));
    }
    EXPECT_EQ(reader.read(*files.find("scripts/b.arena"), 100), "b");
    EXPECT_EQ(reader.archivesOpened(), 2);
}

} // namespace

// Game folders made to hurt: each ends in a correct list or a clear report, in bounded time and
// memory. Each case prints its time and the growth of the process's peak memory, the figures of
// docs/reliability.md; nothing here asserts a time.
#include "base/Error.h"
#include "files/IniFile.h"
#include "files/TextFile.h"
#include "gamefiles/GameScan.h"
#include "mapnames/MapList.h"
#include "support/GameFolder.h"
#include "tuning/CvarCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// On Linux ru_maxrss is in kilobytes and is the highest value the process has reached, so it never
// falls. A case that stays below the peak of an earlier one therefore shows a growth of 0.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the case and prints "hostile <name>: <ms> ms, peak +<MB> MB".
void measured(const char* name, const std::function<void()>& run) {
    // Taken before the run, so memory used while a test sets up its folder is not counted as
    // growth.
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    // An ASSERT that fails inside the run leaves only the lambda: the figures are still printed
    // and the test goes on after this call.
    run();
    std::printf("hostile %s: %lld ms, peak +%.1f MB\n", name, timer.elapsed(),
                double(peakKilobytes() - before) / 1024.0);
}

// Each call starts from an empty listing, so names and failures belong to this one folder.
MapListing mapsOf(const GameFolder& game, const QString& folder) {
    MapListing listing;
    listFolderMaps(game.path(), game.path(), folder, listing);
    return listing;
}

TEST(HostileFolder, SymbolicLinkLoopsEndInAList) {
    GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    game.makeFolder("baseq3/maps");
    game.write("baseq3/maps/loose.bsp");
    // "again" leads back to its own folder, so following it gives maps/again/again without end.
    // "loop" and "mod" point at themselves and cannot be resolved, and "self" is the game folder
    // inside itself.
    ASSERT_EQ(symlink(".", QFile::encodeName(game.pathOf("baseq3/maps/again")).constData()), 0);
    ASSERT_EQ(symlink("loop", QFile::encodeName(game.pathOf("baseq3/maps/loop")).constData()), 0);
    ASSERT_EQ(symlink(".", QFile::encodeName(game.pathOf("self")).constData()), 0);
    ASSERT_EQ(symlink("mod", QFile::encodeName(game.pathOf("mod")).constData()), 0);
    measured("symbolic-link loops", [&] {
        const GameScan::Mods mods = GameScan::scanMods(game.path(), game.path());
        // Neither "self" nor "mod" may count as a mod.
        ASSERT_EQ(mods.mods.size(), 1);
        EXPECT_EQ(mods.mods.at(0).folder, "baseq3");
        const MapListing listing = mapsOf(game, "baseq3");
        // Only presence is checked, so the test leaves open whether a map is listed again through
        // "again".
        EXPECT_TRUE(listing.names.contains("q3dm1"));
        EXPECT_TRUE(listing.names.contains("loose"));
    });
}

TEST(HostileFolder, HundredThousandEntriesList) {
    GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    game.makeFolder("baseq3/maps");
    // Each file is empty and is closed at the end of its round, so open handles do not pile up.
    for (int i = 0; i < 100000; ++i) {
        QFile file(game.pathOf(QStringLiteral("baseq3/maps/m%1.bsp").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    measured("100,000 loose maps", [&] {
        const MapListing listing = mapsOf(game, "baseq3");
        // The 100,000 loose maps and the one from the archive.
        EXPECT_EQ(listing.names.size(), 100001);
    });
}

TEST(HostileFolder, BrokenArchiveDirectoriesAreReported) {
    GameFolder game;
    const QString good = game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    QByteArray bytes = [&] {
        QFile file(good);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // The end record: entries on this disk and in all, then the directory's size and offset.
    const qsizetype end = bytes.lastIndexOf("PK\x05\x06");
    // Without the signature the index would be -1 and the writes below would hit the wrong bytes.
    ASSERT_GE(end, 0);
    QByteArray million = bytes;
    // Bytes 8 to 11 of the end record are two counts of two bytes each. Setting all four to 0xff
    // makes both 65,535, while the archive holds one entry.
    million[end + 8] = million[end + 10] = char(0xff);
    million[end + 9] = million[end + 11] = char(0xff);
    game.write("baseq3/million.pk3", million);
    QByteArray pastEnd = bytes;
    // The directory offset is four bytes, lowest first, starting at byte 16. Three bytes of 0x7f
    // give at least 8,355,711, far beyond the end of this small archive.
    pastEnd[end + 16] = pastEnd[end + 17] = pastEnd[end + 18] = char(0x7f);
    game.write("baseq3/past.pk3", pastEnd);
    measured("archives claiming 65,535 entries or a directory past their end", [&] {
        const MapListing listing = mapsOf(game, "baseq3");
        // The good archive beside them is still listed, and each broken one adds one failure.
        EXPECT_EQ(listing.names, QStringList{"q3dm1"});
        EXPECT_EQ(listing.failures.size(), 2);
    });
}

TEST(HostileFolder, ArchiveOfManyEntriesLists) {
    GameFolder game;
    QStringList entries;
    // 60,000 stays below 65,535, the most that the two-byte count of a plain ZIP end record can
    // hold.
    for (int i = 0; i < 60000; ++i)
        entries.append(QStringLiteral("maps/bomb%1.bsp").arg(i));
    game.writeArchive("baseq3/bomb.pk3", entries);
    measured("archive of 60,000 map entries",
             [&] { EXPECT_EQ(mapsOf(game, "baseq3").names.size(), 60000); });
}

TEST(HostileFolder, HundredMegabyteSettingsLineIsRefusedAndNeverWrittenOver) {
    GameFolder game;
    QByteArray line = "[Configuration]\r\nExe=";
    // The text before the value is 21 bytes, so the file has 104,857,600 + 21 = 104,857,621 bytes,
    // the number the message must show below.
    line += QByteArray(100 * 1024 * 1024, 'e');
    const QString path = game.write("Tarvolin.ini", line);
    measured("Tarvolin.ini of 100 MB in one value", [&] {
        // Reading through IniFile does not throw here but yields the default, while
        // TextFile::readBytes reports the same file with TooLargeError.
        EXPECT_EQ(IniFile(path).read().readString("Configuration", "Exe", "none"), "none");
        try {
            TextFile::readBytes(path);
            ADD_FAILURE() << "read past the limit";
        } catch (const TextFile::TooLargeError& e) {
            EXPECT_EQ(e.size(), line.size());
            EXPECT_TRUE(e.message().contains(path));
            EXPECT_TRUE(e.message().contains("104,857,621 bytes")) << e.message().toStdString();
        }
        // A write rewrites the whole file from what it read, so it must not happen at all.
        try {
            IniFile(path).writeString("Configuration", "Exe", "quake3");
            ADD_FAILURE() << "written over a file that was never read";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(path));
        }
    });
    // Size, first 64 and last 64 bytes are compared, which shows the file untouched without
    // loading 100 MB again.
    EXPECT_EQ(QFileInfo(path).size(), line.size());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(64) == line.first(64) && file.seek(line.size() - 64) &&
                file.read(64) == line.last(64));
}

TEST(HostileFolder, SettingsLineFillingTheLimitReadsWhole) {
    GameFolder game;
    QByteArray line = "[Configuration]\r\nExe=";
    // The value takes what the 21 bytes before it leave, so the file is exactly as long as the
    // limit. This pins the limit as inclusive: one byte less allowed and the read would fail.
    const qsizetype valueSize = TextFile::defaultLimit - line.size();
    line += QByteArray(valueSize, 'e');
    const QString path = game.write("Tarvolin.ini", line);
    measured("Tarvolin.ini of exactly the 32 MB limit", [&] {
        EXPECT_EQ(IniFile(path).read().readString("Configuration", "Exe").size(), valueSize);
    });
}

TEST(HostileFolder, CatalogueCountingToTheIntLimitReadsItsEntries) {
    GameFolder game;
    // The count is the largest 32-bit int while the file has one entry. A reader must stop where
    // the entries end, and neither reserve room for the count nor add to it.
    const QString path = game.writeCatalogue({"com_maxfps:0:1000:1"}, "2147483647");
    measured("catalogue with count 2147483647", [&] {
        int entries = 0;
        CvarCatalogue(path).readEntries({".", ","}, [&](const CatalogueEntry&) { ++entries; });
        EXPECT_EQ(entries, 1);
    });
}

TEST(HostileFolder, DescriptionsAndConfigsThatAreNoFilesEndInAReport) {
    GameFolder game;
    game.writeArchive("fifo/a.pk3", {"maps/a.bsp"});
    game.writeArchive("device/a.pk3", {"maps/a.bsp"});
    game.writeArchive("folder/a.pk3", {"maps/a.bsp"});
    // Opening a FIFO for reading normally waits until someone opens it for writing, which nobody
    // does here, and /dev/zero never comes to an end. A scan that simply read these descriptions
    // would hang or fill memory.
    ASSERT_EQ(mkfifo(QFile::encodeName(game.pathOf("fifo/description.txt")).constData(), 0644), 0);
    ASSERT_EQ(
        symlink("/dev/zero", QFile::encodeName(game.pathOf("device/description.txt")).constData()),
        0);
    game.makeFolder("folder/description.txt");
    measured("descriptions that are a FIFO, a device and a folder", [&] {
        const GameScan::Mods mods = GameScan::scanMods(game.path(), game.path());
        ASSERT_EQ(mods.mods.size(), 3);
        // A mod whose description cannot be used stays in the list under its folder name.
        for (const GameScan::Mod& mod : mods.mods)
            EXPECT_EQ(mod.displayName, mod.folder);
        // Three descriptions are unusable but two are reported. Only the number is checked, and a
        // failure prints the paths.
        EXPECT_EQ(mods.unreadableDescriptions.size(), 2)
            << mods.unreadableDescriptions.join(u'\n').toStdString();
    });
    ASSERT_EQ(mkfifo(QFile::encodeName(game.pathOf("fifo/autoexec.cfg")).constData(), 0644), 0);
    measured("a config that is a FIFO", [&] {
        try {
            // The refusal has to come before any wait for a writer, or the test would hang instead
            // of failing.
            TextFile::readBytes(game.pathOf("fifo/autoexec.cfg"));
            ADD_FAILURE() << "a FIFO was read as a file";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("Not a regular file"));
        }
    });
}

} // namespace

namespace {

TEST(HostileFolder, ArchiveNamedInBytesThatAreNoUtf8IsReported) {
    GameFolder game;
    const QString good = game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    // The bytes 0xff and 0xfe never occur in UTF-8, so the name is built as a QByteArray and used
    // with system calls, not passed through QString.
    const QByteArray badName = QFile::encodeName(game.pathOf("baseq3/")) + "\xff\xfe.pk3";
    // A hard link gives the intact archive a second name, so the one failure expected below can
    // come only from that name.
    ASSERT_EQ(link(QFile::encodeName(good).constData(), badName.constData()), 0);
    measured("an archive whose name is not UTF-8", [&] {
        const MapListing listing = mapsOf(game, "baseq3");
        EXPECT_EQ(listing.names, QStringList{"q3dm1"});
        EXPECT_EQ(listing.failures.size(), 1);
    });
    // The temporary folder's clean-up can only remove it by its real name.
    unlink(badName.constData());
}

TEST(HostileFolder, FoldersAndLooseMapsNamedInBytesThatAreNoUtf8AreReported) {
    GameFolder game;
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp"});
    const QString mod = game.makeFolder("plain");
    // The literal is split because a hex escape takes every hex digit after it, and "\xffd" would
    // read the "d" as part of the number.
    const QByteArray badMod = QFile::encodeName(game.pathOf("")) + "m\xff"
                                                                   "d";
    // The folder is made under a plain name and then renamed by its bytes, as the loose map is
    // below.
    ASSERT_EQ(::rename(QFile::encodeName(mod).constData(), badMod.constData()), 0);
    const QString loose = game.write("baseq3/maps/plain.bsp");
    const QByteArray badMap = QFile::encodeName(game.pathOf("baseq3/maps/")) + "\xfe.bsp";
    ASSERT_EQ(::rename(QFile::encodeName(loose).constData(), badMap.constData()), 0);
    measured("a mod folder and a loose map whose names are not UTF-8", [&] {
        const GameScan::Mods mods = GameScan::scanMods(game.path(), game.path());
        ASSERT_EQ(mods.mods.size(), 1);
        ASSERT_EQ(mods.undecodableFolders.size(), 1);
        // The report must contain the name in the same form as the list of folders holds it.
        EXPECT_TRUE(GameScan::undecodableFoldersReport(mods.undecodableFolders)
                        .contains(mods.undecodableFolders.at(0)));
        const MapListing listing = mapsOf(game, "baseq3");
        EXPECT_EQ(listing.names, QStringList{"q3dm1"});
        ASSERT_EQ(listing.failures.size(), 1);
        EXPECT_TRUE(listing.failures.at(0).contains("not valid UTF-8"));
    });
    // The temporary folder's clean-up can only remove them by their real names.
    unlink(badMap.constData());
    // rmdir removes only empty folders, which holds here because nothing was written into this
    // one.
    rmdir(badMod.constData());
}

} // namespace

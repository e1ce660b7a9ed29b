/*
 * Lays out game folders on disk, scans them with GameScan and compares the mods, executables and
 * report texts that come back. The mod tests go through SplitGame, whose work folder holds the
 * archives and whose program folder holds the descriptions that count. foldersOf and namesOf
 * reduce a scan to plain lists in scan order, so one comparison checks both what was found and how
 * it was sorted.
 */
#include "gamefiles/GameScan.h"

#include "support/GameFolder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The program lives in one folder and is started from another, so a test can tell where
// descriptions are read from and where mods are searched.
struct SplitGame {
    GameFolder program;
    GameFolder work;
    // The working folder goes first and the program's folder second. Both are paths of the same
    // type, so swapping them would still compile and would search for mods beside the program.
    GameScan::Mods scan() const { return GameScan::scanMods(work.path(), program.path()); }
};

QStringList foldersOf(const GameScan::Mods& scan) {
    QStringList folders;
    for (const GameScan::Mod& mod : scan.mods)
        folders.append(mod.folder);
    return folders;
}

QStringList namesOf(const GameScan::Mods& scan) {
    QStringList names;
    for (const GameScan::Mod& mod : scan.mods)
        names.append(mod.displayName);
    return names;
}

} // namespace

TEST(GameScan, ModsAreVisibleFoldersDirectlyHoldingAPk3InTheOrderOfTheirFolderNames) {
    const SplitGame game;
    game.work.write("osp/PAK0.PK3");
    game.work.write("baseq3/pak0.pk3");
    // A folder whose name ends in .pk3 counts as an archive too, so Zeta is expected in the list.
    game.work.makeFolder("Zeta/maps.pk3");
    // The archive lies one level too deep, so neither deep nor sub is a mod.
    game.work.write("deep/sub/pak0.pk3");
    game.work.write("lookalike/pak0.pk3.bak");
    game.work.write(".hidden/pak0.pk3");
    game.work.write("mod_x/z.Pk3");
    game.work.write("modA/a.pk3");
    // An archive in the working folder itself belongs to no mod folder and adds nothing to the
    // list.
    game.work.write("loose.pk3");

    const GameScan::Mods scan = game.scan();
    // Case is ignored in this order: by plain character codes Zeta would come first, as capitals
    // have lower codes than small letters.
    EXPECT_EQ(foldersOf(scan), QStringList({"baseq3", "modA", "mod_x", "osp", "Zeta"}));
    EXPECT_TRUE(scan.unreadableDescriptions.isEmpty());
    EXPECT_TRUE(scan.undecodableFolders.isEmpty());
}

TEST(GameScan, DisplayNamesComeFromTheDescriptionsBesideTheProgram) {
    const SplitGame game;
    for (const char* folder : {"baseq3", "cpma", "plain"}) {
        game.work.write(QString::fromUtf8(folder) + "/pak0.pk3");
        // The copy in the working folder must never be read.
        game.work.write(QString::fromUtf8(folder) + "/description.txt", "from the working folder");
    }
    // baseq3 is expected under a fixed name, so this text must not show up in the result.
    game.program.write("baseq3/description.txt", "Something else");
    // The line break leaves nothing behind but the one space already before it, which gives
    // "Challenge ProMode". The folder plain gets no description here and falls back to its own
    // name.
    game.program.write("cpma/description.txt", "Challenge \r\nProMode");

    const GameScan::Mods scan = game.scan();
    EXPECT_EQ(foldersOf(scan), QStringList({"baseq3", "cpma", "plain"}));
    EXPECT_EQ(namesOf(scan), QStringList({"Quake lll Arena", "Challenge ProMode", "plain"}));
}

TEST(GameScan, UnreadableDescriptionIsReportedAndItsModListedUnderItsFolder) {
    const SplitGame game;
    game.work.write("locked/pak0.pk3");
    game.program.makeFolder("locked");
    const QString description = game.program.pathOf("locked/description.txt");
    // A named pipe exists but is no regular file. Opening one for reading normally blocks until a
    // writer comes, so a scan that simply opened it would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(description).constData(), 0644), 0) << strerror(errno);

    const GameScan::Mods scan = game.scan();
    EXPECT_EQ(foldersOf(scan), QStringList{"locked"});
    EXPECT_EQ(namesOf(scan), QStringList{"locked"});
    EXPECT_EQ(scan.unreadableDescriptions, QStringList{description + ": Not a regular file"});
    const QString report = GameScan::unreadableDescriptionsReport(scan.unreadableDescriptions);
    EXPECT_TRUE(report.endsWith(u'\n' + description + ": Not a regular file"))
        << report.toStdString();
    // An empty list must give an empty text, with no heading left over.
    EXPECT_TRUE(GameScan::unreadableDescriptionsReport({}).isEmpty());
    EXPECT_TRUE(GameScan::undecodableFoldersReport({}).isEmpty());
}

TEST(GameScan, ExecutablesAreExeNamesAndProgramsExceptTheProgramsOwn) {
    GameFolder game;
    game.writeExecutable("quake3e.x86_64", "#!/bin/sh\n");
    game.writeExecutable("tarvolin", "#!/bin/sh\n");
    game.write("quake3.exe", "a plain file, listed for its name");
    game.write("X.EXE", "the ending is written in small letters");
    game.write("readme.txt", "not a program");
    game.write("script.sh", "#!/bin/sh\n"); // not executable

    // The second argument names the program to leave out. The next check scans the same folder
    // under another name, which shows that tarvolin is otherwise a valid find.
    EXPECT_EQ(GameScan::scanExecutables(game.path(), "tarvolin"),
              QStringList({"quake3.exe", "quake3e.x86_64"}));
    EXPECT_EQ(GameScan::scanExecutables(game.path(), "other"),
              QStringList({"quake3.exe", "quake3e.x86_64", "tarvolin"}));
}

TEST(GameScan, ADescriptionPastItsLimitIsReportedWithItsSizeAndItsModListedUnderItsFolder) {
    const SplitGame game;
    for (const char* folder : {"full", "past", "huge"})
        game.work.write(QString::fromUtf8(folder) + "/pak0.pk3");
    // Exactly descriptionLimit bytes are still accepted and shown whole; the file below, one byte
    // longer, is refused.
    game.program.write("full/description.txt", QByteArray(GameScan::descriptionLimit, 'f'));
    const QString past =
        game.program.write("past/description.txt", QByteArray(GameScan::descriptionLimit + 1, 'p'));
    const QString huge = game.program.write("huge/description.txt");
    // A gigabyte that takes no room on the disk: refused from its size, never read.
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));

    const GameScan::Mods scan = game.scan();
    EXPECT_EQ(foldersOf(scan), QStringList({"full", "huge", "past"}));
    EXPECT_EQ(namesOf(scan),
              QStringList({QString(GameScan::descriptionLimit, u'f'), "huge", "past"}));
    // In the order the folder lists them.
    QStringList unreadable = scan.unreadableDescriptions;
    // The mods come sorted but the unreadable descriptions do not, so they are sorted before
    // comparing. Both paths share their beginning, which puts huge before past.
    unreadable.sort();
    EXPECT_EQ(unreadable,
              QStringList({huge + ": It is 1,073,741,824 bytes, more than the 16,384 it may hold.",
                           past + ": It is 16,385 bytes, more than the 16,384 it may hold."}));
}

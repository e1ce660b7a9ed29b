#include "gamefiles/GameScan.h"
#include "support/FormFixture.h"
#include "support/ProgramFiles.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Compared as UTF-8 so that a failure shows the text rather than QString's storage.
std::vector<std::string> utf8(const QStringList& texts) {
    std::vector<std::string> out;
    for (const QString& t : texts)
        out.push_back(t.toStdString());
    return out;
}

// The scan runs as the form is built.
class ExecutableScan : public FormFixture {};

TEST_F(ExecutableScan, ListsExeNamesAndProgramsExceptItselfSortedIgnoringCase) {
    // Listed.
    game.write("quake3.exe", "a plain file, listed for its name");
    game.makeFolder("dir.exe");
    game.write(".hidden.exe");
    game.write("tarvolin.exe");
    copyOf(game, realProgram(), "Engine", runnable);
    game.writeExecutable("start.sh", "#!/bin/sh\n");
    game.writeExecutable("Static", Elf().bytes());
    game.writeExecutable("Zeta", "#!/bin/sh\n");
    // Not listed.
    copyOf(game, realProgram(), "tarvolin", runnable);
    game.write("X.EXE");
    game.write("x.Exe");
    game.write("setup.exe.txt");
    copyOf(game, realLibrary(), "libz.so.1", runnable);
    copyOf(game, realProgram(), "engine-copy", plain);
    game.writeExecutable("notes.txt", "text");
    game.writeExecutable("damaged", Elf().bytes().left(12));
    game.makeFolder("tools");
    game.write("baseq3/pak0.pk3");

    const TMForm& form = build();
    EXPECT_EQ(utf8(form.gameOptions.ExecutableBox.items()),
              utf8(QStringList{".hidden.exe", "dir.exe", "Engine", "quake3.exe", "start.sh",
                               "Static", "tarvolin.exe", "Zeta"}));
    EXPECT_EQ(form.gameOptions.ExecutableBox.itemIndex(), -1);
    EXPECT_EQ(utf8(form.mods.folders()), utf8(QStringList{"baseq3"}));
}

// The drop-down sorts in the player's language; among names it takes for the same, and for
// whoever reads the scan, the engines come as the game's home platform lists its folder.
TEST_F(ExecutableScan, EnginesComeInTheOrderOfTheirFileNamesLettersIgnoringCase) {
    const QStringList expected = {"Engine",        "engine",    "IOQ3.exe",
                                  "ioq3.exe",      "ioq3a.exe", "Quake3.x86_64",
                                  "quake3.x86_64", "quake3e",   "quake3e.x86_64"};
    // Made in an order that is neither this one nor its reverse.
    for (const int i : {2, 7, 0, 5, 8, 3, 1, 6, 4})
        game.writeExecutable(expected.at(i), "#!/bin/sh\n");

    EXPECT_EQ(utf8(GameScan::scanExecutables(game.path(), "tarvolin")), utf8(expected));
    const TMForm& form = build();
    EXPECT_EQ(utf8(form.gameOptions.ExecutableBox.items()), utf8(expected));
}

TEST_F(ExecutableScan, ProgramsOwnNameIsLeftOutWhereverItRuns) {
    const GameFolder program;
    const GameFolder work;
    copyOf(work, realProgram(), "launcher", runnable);
    copyOf(work, realProgram(), "quake3", runnable);
    work.write("launcher.exe");

    const TMForm& form = build(GameLocation{program.pathOf("launcher"), work.path()});
    EXPECT_EQ(utf8(form.gameOptions.ExecutableBox.items()),
              utf8(QStringList{"launcher.exe", "quake3"}));
}

} // namespace

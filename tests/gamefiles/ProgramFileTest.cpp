/*
 * Checks isProgramFile against files built byte by byte in a table, and against copies of a real
 * program and a real library. The table's files are all written as executable, so there the
 * content alone decides. The checks after it bring in the permissions, a folder and a missing
 * path.
 */
#include "gamefiles/ProgramFile.h"

#include "support/GameFolder.h"
#include "support/ProgramFiles.h"

#include <gtest/gtest.h>

TEST(ProgramFile, ExecutableElfProgramsAndScriptsAreProgramsLibrariesAndOtherFilesAreNot) {
    const GameFolder game;
    // A file of the shared type counts as a program only if it has an interpreter segment, which
    // is all that separates the pie row from the library row. For a core file even that segment
    // does not help.
    const struct {
        const char* name;
        QByteArray bytes;
        bool isProgram;
    } cases[] = {
        {"elf64le-exec", Elf().bytes(), true},
        {"elf32le-exec", Elf().class32().bytes(), true},
        {"elf64be-exec", Elf().bigEndian().bytes(), true},
        {"elf32be-pie",
         Elf()
             .class32()
             .bigEndian()
             .type(shared)
             .segments({loadSegment, interpreterSegment})
             .bytes(),
         true},
        {"elf64le-pie",
         Elf().type(shared).segments({loadSegment, dynamicSegment, interpreterSegment}).bytes(),
         true},
        {"elf64le-library", Elf().type(shared).segments({loadSegment, dynamicSegment}).bytes(),
         false},
        {"elf64le-relocatable", Elf().type(relocatable).bytes(), false},
        {"elf64le-core", Elf().type(core).segments({interpreterSegment}).bytes(), false},
        // Read with the wrong byte order, the type would be 0x0200.
        {"elf-byte-order-mismatch", Elf().bigEndian().bytes().replace(5, 1, "\x01"), false},
        // Damaged or hostile headers: a table cut short, an offset near the end of the address
        // range, a zero entry size, a header cut short, a class that does not exist.
        {"elf-table-cut-off", Elf().type(shared).segments({interpreterSegment}).bytes().left(66),
         false},
        {"elf-table-far-away",
         Elf().type(shared).segments({interpreterSegment}).tableAt(~quint64(0) - 8).bytes(), false},
        {"elf-zero-entry-size",
         Elf().type(shared).segments({interpreterSegment}).entrySize(0).bytes(), false},
        {"elf-header-cut-off", Elf().bytes().left(17), false},
        {"elf-ident-only",
         QByteArray("\x7F"
                    "ELF"),
         false},
        {"elf-bad-class", Elf().bytes().replace(4, 1, "\x03"), false},
        {"script", "#!/bin/sh\nexit 0\n", true},
        {"bare-shebang", "#!", true},
        {"comment", "# not a script\n", false},
        {"text", "just text", false},
        {"empty", "", false},
    };
    // In the damaged rows, byte 4 of an ELF file is its class and byte 5 its byte order. A cut at
    // 66 leaves two bytes after the 64-byte header, too few for a table entry, and a cut at 17
    // splits the two-byte type field. With the table 8 bytes below the largest offset, adding an
    // entry's size would wrap round to a small number.
    for (const auto& c : cases) {
        const QString path = game.writeExecutable(QString::fromUtf8(c.name), c.bytes);
        EXPECT_EQ(isProgramFile(path), c.isProgram) << c.name;
    }

    EXPECT_TRUE(isProgramFile(copyOf(game, realProgram(), "real-program", runnable)));
    EXPECT_FALSE(isProgramFile(copyOf(game, realLibrary(), "real-library", runnable)));
    EXPECT_FALSE(isProgramFile(copyOf(game, realProgram(), "program-not-executable", plain)));
    // The execute bit for others is enough even though the owner has none, so asking what the
    // current user may run would give a different answer.
    EXPECT_TRUE(isProgramFile(
        copyOf(game, realProgram(), "program-others-may-run", plain | QFileDevice::ExeOther)));
    EXPECT_FALSE(isProgramFile(game.write("script-not-executable", "#!/bin/sh\n")));
    // Folders commonly carry execute bits as well, so the bits alone must not decide.
    EXPECT_FALSE(isProgramFile(game.makeFolder("folder")));
    EXPECT_FALSE(isProgramFile(game.pathOf("missing")));
}

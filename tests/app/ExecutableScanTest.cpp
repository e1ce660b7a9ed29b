#include "discovery/GameScan.h"
#include "discovery/ProgramFile.h"
#include "support/FormFixture.h"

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

constexpr quint16 relocatable = 1, executable = 2, shared = 3, core = 4;
constexpr quint32 loadSegment = 1, dynamicSegment = 2, interpreterSegment = 3;

// The header of an ELF file and its program header table, each entry holding only its type.
class Elf {
public:
    Elf& class32() { return is64 = false, *this; }
    Elf& bigEndian() { return big = true, *this; }
    Elf& type(quint16 value) { return fileType = value, *this; }
    Elf& segments(QList<quint32> types) { return segmentTypes = std::move(types), *this; }
    Elf& tableAt(quint64 offset) { return tableOffset = offset, *this; }
    Elf& entrySize(quint16 size) { return entryBytes = size, *this; }

    QByteArray bytes() const {
        const int headerSize = is64 ? 64 : 52;
        const quint16 size = entryBytes.value_or(is64 ? 56 : 32);
        QByteArray out(headerSize + segmentTypes.size() * size, '\0');
        out.replace(0, 4,
                    "\x7F"
                    "ELF");
        out[4] = char(is64 ? 2 : 1);
        out[5] = char(big ? 2 : 1);
        out[6] = 1;
        put(out, 16, 2, fileType);
        put(out, is64 ? 32 : 28, is64 ? 8 : 4, tableOffset.value_or(quint64(headerSize)));
        put(out, is64 ? 54 : 42, 2, size);
        put(out, is64 ? 56 : 44, 2, quint64(segmentTypes.size()));
        if (size >= 4)
            for (int i = 0; i < segmentTypes.size(); ++i)
                put(out, headerSize + i * size, 4, segmentTypes.at(i));
        return out;
    }

private:
    void put(QByteArray& out, int offset, int size, quint64 value) const {
        for (int i = 0; i < size; ++i)
            out[offset + (big ? size - 1 - i : i)] = char((value >> (8 * i)) & 0xFF);
    }

    bool is64 = true;
    bool big = false;
    quint16 fileType = executable;
    QList<quint32> segmentTypes;
    std::optional<quint64> tableOffset; // default: right after the header
    std::optional<quint16> entryBytes;  // default: the size the class defines
};

QString copyOf(const GameFolder& game, const QString& source, const QString& name,
               QFileDevice::Permissions permissions) {
    const QString target = game.pathOf(name);
    if (!QFile::copy(source, target))
        ADD_FAILURE() << "cannot copy " << source.toStdString();
    QFile::setPermissions(target, permissions);
    return target;
}

const QFileDevice::Permissions runnable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
const QFileDevice::Permissions plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A real program of this system: position-independent, so a shared object with an interpreter.
QString realProgram() {
    return QFile::exists("/bin/true") ? QStringLiteral("/bin/true")
                                      : QStringLiteral("/proc/self/exe");
}

QString realLibrary() {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/libz.so.1", "/lib/x86_64-linux-gnu/libz.so.1",
          "/usr/lib64/libz.so.1", "/usr/lib/libz.so.1", "/lib/libz.so.1"})
        if (QFile::exists(path))
            return QString::fromUtf8(path);
    ADD_FAILURE() << "no shared library to copy";
    return {};
}

TEST(ProgramFile, ExecutableElfProgramsAndScriptsAreProgramsLibrariesAndOtherFilesAreNot) {
    const GameFolder game;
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
    for (const auto& c : cases) {
        const QString path = game.writeExecutable(QString::fromUtf8(c.name), c.bytes);
        EXPECT_EQ(isProgramFile(path), c.isProgram) << c.name;
    }

    EXPECT_TRUE(isProgramFile(copyOf(game, realProgram(), "real-program", runnable)));
    EXPECT_FALSE(isProgramFile(copyOf(game, realLibrary(), "real-library", runnable)));
    EXPECT_FALSE(isProgramFile(copyOf(game, realProgram(), "program-not-executable", plain)));
    EXPECT_TRUE(isProgramFile(
        copyOf(game, realProgram(), "program-others-may-run", plain | QFileDevice::ExeOther)));
    EXPECT_FALSE(isProgramFile(game.write("script-not-executable", "#!/bin/sh\n")));
    EXPECT_FALSE(isProgramFile(game.makeFolder("folder")));
    EXPECT_FALSE(isProgramFile(game.pathOf("missing")));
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

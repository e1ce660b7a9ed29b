/*
 * Checks how readEngineKind tells an engine by a version string among the bytes of its file, and
 * how EngineKinds avoids reading an unchanged file twice. The inputs are made up: nul ends a
 * string with a NUL byte, programWith surrounds such strings with an ELF start and filler, and the
 * result is written into a GameFolder and read back. Further tests place the string across a read
 * boundary or past the read limit, or pass a path that is no regular file.
 */
#include "gamefiles/EngineKind.h"

#include "support/GameFolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every byte of the literal, NULs among them.
template <std::size_t n> QByteArray bytesOf(const char (&text)[n]) {
    // The array reference keeps the literal's length, from which the closing NUL is taken off.
    // Through a plain pointer the data would end at the first NUL.
    return QByteArray(text, qsizetype(n - 1));
}

// A program's data as the engines' own files hold it: strings ended by NUL bytes among others.
QByteArray programWith(const QByteArray& strings) {
    // The literal is split after 7F because the E of ELF is a hex digit and would be read as part
    // of the escape. The NUL before the strings makes the first one start as a string of its own,
    // apart from the filler.
    return bytesOf("\x7F"
                   "ELF\x02\x01\x01\0\0\0") +
           QByteArray(100, '\x90') + '\0' + strings + '\0' + QByteArray(50, '\x01');
}

// The closing NUL is added by hand because QByteArray does not count the literal's own:
// nul("ioq3") is five bytes long.
QByteArray nul(const char* text) {
    return QByteArray(text) + '\0';
}

// A version text has to begin its string and go on with a digit after "ioq3 ", or be of the form
// "Q3 1.32e"; "Q3 1.32" without the e is not enough. A file starting with "#!" stays unknown even
// if it holds such a string between NULs.
TEST(EngineKind, TheVersionTextInTheFileTellsTheEngine) {
    const GameFolder game;
    const struct {
        const char* name;
        QByteArray bytes;
        EngineFamily family;
        QString version;
        QString description;
    } cases[] = {
        {"debian-ioq3", programWith(nul("ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian")),
         EngineFamily::Ioquake3, "ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian",
         "ioquake3 (ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian)"},
        {"quake3e", programWith(nul("Q3 1.32e")), EngineFamily::Quake3e, "Q3 1.32e",
         "Quake3e (Q3 1.32e)"},
        // Its messages name it too, but only the version starts with a digit.
        {"ioq3-messages-first",
         programWith(nul("Also check that your ioq3 executable is in the correct place") +
                     nul("ioq3_server.pid") + nul("ioq3 1.35_GIT")),
         EngineFamily::Ioquake3, "ioq3 1.35_GIT", "ioquake3 (ioq3 1.35_GIT)"},
        // The first one found counts.
        {"both", programWith(nul("Q3 1.32e") + nul("ioq3 1.36")), EngineFamily::Quake3e, "Q3 1.32e",
         "Quake3e (Q3 1.32e)"},
        // Only a whole string names an engine: not one inside a longer text.
        {"inside-a-message", programWith(nul("built from ioq3 1.36 sources") + nul("xQ3 1.32e")),
         EngineFamily::Unknown, "", "unknown engine: taken for ioquake3"},
        {"no-version", programWith(nul("Q3 1.32") + nul("ioq3") + nul("ioq3 x")),
         EngineFamily::Unknown, "", "unknown engine: taken for ioquake3"},
        {"empty", {}, EngineFamily::Unknown, "", "unknown engine: taken for ioquake3"},
        // The version text is the file's last string, without a NUL after it.
        {"at-the-end",
         bytesOf("\x7F"
                 "ELF\0ioq3 1.36"),
         EngineFamily::Ioquake3, "ioq3 1.36", "ioquake3 (ioq3 1.36)"},
        {"script", bytesOf("#!/bin/sh\n# ioq3 1.36\0ioq3 1.36\0exec ./ioq3ded \"$@\"\n"),
         EngineFamily::Unknown, "", "unknown engine: taken for ioquake3 (a script)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineKind kind = readEngineKind(game.writeExecutable(c.name, c.bytes));
        EXPECT_EQ(kind.family, c.family);
        EXPECT_EQ(kind.version, c.version);
        EXPECT_EQ(kind.description(), c.description);
    }
}

// However the reads cut the file, the string is found whole.
TEST(EngineKind, AVersionTextSplitAcrossTwoReadsIsFound) {
    const GameFolder game;
    const QByteArray version = "ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian";
    // The number of version bytes that still fit into the first read. The text has 41 characters:
    // with 1 only its "i" is in the first read, with 40 only its last character is in the second,
    // and with 41 just the NUL that ends it.
    for (qsizetype before : {qsizetype(1), qsizetype(5), version.size() - 1, version.size()}) {
        SCOPED_TRACE(before);
        // One less than the remaining room, because the NUL added next takes that byte. The
        // version then starts exactly the wanted number of bytes before the boundary.
        QByteArray bytes(engineReadChunk - before - 1, '\x01');
        bytes += '\0' + version + '\0' + QByteArray(1000, '\x01');
        const EngineKind kind = readEngineKind(game.write("engine", bytes));
        EXPECT_EQ(kind.family, EngineFamily::Ioquake3);
        EXPECT_EQ(kind.version, version);
    }
    // Nor does a long run of text over the chunk's end hide the string after it.
    QByteArray bytes(engineReadChunk + 300, 'a');
    // The first NUL comes 300 bytes into the second read, so the reader must get through a full
    // chunk without a string end and still recognise the string that starts there.
    bytes += '\0' + QByteArray("Q3 1.32e") + '\0';
    EXPECT_EQ(readEngineKind(game.write("long-text", bytes)).family, EngineFamily::Quake3e);
}

// The kind of file has to be checked before reading: /dev/zero, for one, never comes to an end.
// The reason is given both alone and in brackets at the end of the description.
TEST(EngineKind, WhatIsNoFileIsNotReadAndSaysWhy) {
    const GameFolder game;
    const QString fifo = game.pathOf("engine.fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0700), 0);
    const QString folder = game.makeFolder("engine.exe");
    const struct {
        QString path;
        QString why;
    } cases[] = {
        // Opened without a writer a FIFO would wait for one.
        {fifo, "not a file"},
        {folder, "not a file"},
        {QStringLiteral("/dev/zero"), "not a file"},
        {game.pathOf("missing"), "cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const EngineKind kind = readEngineKind(c.path);
        EXPECT_EQ(kind.family, EngineFamily::Unknown);
        EXPECT_EQ(kind.unknownBecause, c.why);
        EXPECT_EQ(kind.description(), "unknown engine: taken for ioquake3 (" + c.why + ")");
    }
}

TEST(EngineKind, NothingPastTheLimitIsRead) {
    const GameFolder game;
    const QString path = game.write("huge");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Sparse: no room on the disk is taken.
    ASSERT_TRUE(file.resize(engineReadLimit + 10));
    // The version string begins right behind the last byte that may be read. A NUL, eight
    // characters and a NUL make the ten bytes by which the file was extended.
    ASSERT_TRUE(file.seek(engineReadLimit));
    ASSERT_EQ(file.write(bytesOf("\0Q3 1.32e\0")), 10);
    // Closing writes out QFile's buffer, without which the reader could miss the bytes and the
    // test would pass for the wrong reason.
    file.close();
    const EngineKind kind = readEngineKind(path);
    EXPECT_EQ(kind.family, EngineFamily::Unknown);
    EXPECT_EQ(kind.unknownBecause, "no version text in its first 64 MiB");
}

TEST(EngineKind, AFileIsReadAgainOnlyOnceItChanged) {
    const GameFolder game;
    const QString path = game.writeExecutable("engine", programWith(nul("ioq3 1.36")));
    EngineKinds kinds;
    EXPECT_EQ(kinds.of(path).version, "ioq3 1.36");
    EXPECT_EQ(kinds.of(path).version, "ioq3 1.36");
    // The second call is answered from memory, so the count stays at one.
    EXPECT_EQ(kinds.filesRead(), 1);

    // The same size, another engine.
    game.writeExecutable("engine", programWith(nul("Q3 1.32e ")));
    // The trailing space brings "Q3 1.32e " to nine characters, as many as "ioq3 1.36" has. The
    // size therefore cannot give the change away.
    EXPECT_EQ(kinds.of(path).family, EngineFamily::Quake3e);
    EXPECT_EQ(kinds.filesRead(), 2);
    EXPECT_EQ(kinds.of(path).family, EngineFamily::Quake3e);
    EXPECT_EQ(kinds.filesRead(), 2);

    ASSERT_TRUE(QFile::remove(path));
    // A missing file gives an unknown engine, and that answer must not stick once a file is back
    // at the same path.
    EXPECT_EQ(kinds.of(path).family, EngineFamily::Unknown);
    game.writeExecutable("engine", programWith(nul("ioq3 1.36")));
    EXPECT_EQ(kinds.of(path).family, EngineFamily::Ioquake3) << "a file gone is not remembered";
}

} // namespace

// The variable's name must be a whole string, but it may stand on either side of the version, even
// 200000 bytes later. The search thus cannot end at the version text, and for Quake3e the name has
// no effect.
TEST(EngineKind, AnIoquakeThreeThatNamesTheXdgDataFolderKeepsItsFilesThere) {
    const GameFolder game;
    const struct {
        const char* name;
        QByteArray bytes;
        bool xdg;
    } cases[] = {
        {"after", programWith(nul("ioq3 1.37") + nul("HOME") + nul("XDG_DATA_HOME")), true},
        {"before", programWith(nul("XDG_DATA_HOME") + nul("ioq3 1.37")), true},
        {"far after",
         programWith(nul("ioq3 1.37") + QByteArray(200000, 'a') + '\0' + nul("XDG_DATA_HOME")),
         true},
        {"none", programWith(nul("ioq3 1.36") + nul("HOME") + nul(".q3a")), false},
        {"in a longer text", programWith(nul("ioq3 1.37") + nul("XDG_DATA_HOME is unset")), false},
        {"quake3e", programWith(nul("Q3 1.32e") + nul("XDG_DATA_HOME")), false},
    };
    for (const auto& c : cases) {
        const EngineKind kind = readEngineKind(game.write(c.name, c.bytes));
        EXPECT_EQ(kind.xdgData, c.xdg) << c.name;
        // Makes sure that a false flag comes from the rule and not from an engine that was not
        // recognised.
        EXPECT_NE(kind.family, EngineFamily::Unknown) << c.name;
    }
}

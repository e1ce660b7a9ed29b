/*
 * Checks how TextFile turns bytes into text, text into lines, and a path into either content or an
 * error. The decode and split tests run on values in memory, while the read tests write a file
 * into a GameFolder of their own and hand its path to TextFile. Refusals arrive as exceptions, so
 * those tests catch them and compare the message and fields: Error for what cannot be opened,
 * TooLargeError for what passes the limit.
 */
#include "files/TextFile.h"

#include "base/Error.h"
#include "base/FileKind.h"
#include "support/GameFolder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Takes one off the size because sizeof counts the literal's closing NUL: "\xFF\xFE" has size 3
// and yields two bytes.
QByteArray bytes(const char* literal, std::size_t size) {
    // The size comes from the literal so that embedded NULs stay part of the data.
    return QByteArray(literal, qsizetype(size - 1));
}

// A macro, since sizeof must see the literal itself. Inside a function the argument is only a
// pointer, and measuring it with strlen would stop at the first embedded NUL.
#define BYTES(literal) bytes(literal, sizeof(literal))

struct DecodeCase {
    const char* name;
    QByteArray input;
    QString expected;
};

// Each result follows from the first bytes, or from the validity of the whole input when no mark
// is there. In the first case FF FE selects little-endian, so 41 00, E9 00, AC 20 become U+0041,
// U+00E9 and U+20AC.
TEST(TextFileDecode, PicksTheEncodingFromTheMarkOrFromWhetherTheTextIsUtf8) {
    const QString eAcute(QChar(0x00E9));
    const QString euro(QChar(0x20AC));
    const QString zeroWidthNoBreak(QChar(0xFEFF));
    // Some literals are cut in two after a mark because a hex escape swallows every hex digit that
    // follows: "\xFEA" would be a single escape, not FE and the letter A.
    const DecodeCase cases[] = {
        {"utf16le mark",
         BYTES("\xFF\xFE"
               "A\0\xE9\0\xAC\x20"),
         "A" + eAcute + euro},
        {"utf16be mark", BYTES("\xFE\xFF\0A\0\xE9\x20\xAC"), "A" + eAcute + euro},
        {"utf8 mark",
         BYTES("\xEF\xBB\xBF"
               "A\xC3\xA9"),
         "A" + eAcute},
        {"a mark alone is no text", BYTES("\xFF\xFE"), QString()},
        // Only the first mark is dropped; a second one is a character of the text.
        {"utf16le doubled mark",
         BYTES("\xFF\xFE\xFF\xFE"
               "A\0"),
         zeroWidthNoBreak + "A"},
        {"utf16be doubled mark", BYTES("\xFE\xFF\xFE\xFF\0A"), zeroWidthNoBreak + "A"},
        {"utf8 doubled mark",
         BYTES("\xEF\xBB\xBF\xEF\xBB\xBF"
               "A"),
         zeroWidthNoBreak + "A"},
        {"unmarked utf8", BYTES("A\xC3\xA9\xE2\x82\xAC"), "A" + eAcute + euro},
        {"unmarked euro sign of windows-1252", BYTES("\x80"), euro},
        {"unmarked lone e-acute", BYTES("caf\xE9"), "caf" + eAcute},
        // One invalid sequence makes the whole text Windows-1252, valid UTF-8 parts included.
        {"utf8 mixed with windows-1252", BYTES("\xC3\xA9\xE9"), QString::fromUtf8("Ã©é")},
        {"utf8 cut off at the end", BYTES("ab\xC3"), QString::fromUtf8("abÃ")},
        {"overlong utf8", BYTES("\xC0\xAF"), QString::fromUtf8("À¯")},
        {"encoded surrogate", BYTES("\xED\xA0\x80"), QString::fromUtf8("í\u00A0€")},
        {"empty", QByteArray(), QString()},
    };
    // QString compares null and empty as equal, so the cases expecting QString() accept either.
    for (const DecodeCase& c : cases)
        EXPECT_EQ(TextFile::decode(c.input), c.expected) << c.name;
}

// The end is looked for in characters, not bytes. In the little-endian case 61 00, 00 00, 62 00
// the second unit is the NUL, so only "a" is left, whereas 00 01 is U+0100 and the text goes on.
TEST(TextFileDecode, NulCharacterEndsTheText) {
    const DecodeCase cases[] = {
        {"unmarked", BYTES("ab\0cd"), "ab"},
        {"leading nul", BYTES("\0abc"), QString()},
        {"utf8 mark",
         BYTES("\xEF\xBB\xBF"
               "ab\0cd"),
         "ab"},
        {"utf16le",
         BYTES("\xFF\xFE"
               "a\0\0\0b\0"),
         "a"},
        {"utf16be", BYTES("\xFE\xFF\0a\0\0\0b"), "a"},
        // A zero byte inside a UTF-16 character is not a NUL character.
        {"utf16le zero byte",
         BYTES("\xFF\xFE\0\x01"
               "b\0"),
         QString(QChar(0x0100)) + "b"},
        {"utf16be zero byte", BYTES("\xFE\xFF\x01\0\0b"), QString(QChar(0x0100)) + "b"},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(TextFile::decode(c.input), c.expected) << c.name;
}

// A carriage return directly followed by a line feed is one break, the reverse order is two. So
// "a\n\rb" has an empty line in the middle, and "\r\r\n" is a lone return and then a pair, giving
// two empty lines.
TEST(TextFileLines, SplitAtEveryKindOfLineBreakWithoutATrailingEmptyLine) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"\r", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\r\r\n", {"", ""}},
        {" a \t\r\n", {" a \t"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFile::splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(TextFileRead, DecodesAndSplitsTheFile) {
    const GameFolder folder;
    // The line breaks here are two bytes wide as well, so the lines only come out right if the
    // bytes are decoded before they are split.
    const QString utf16 = folder.write("utf16.txt", BYTES("\xFF\xFE"
                                                          "a\0\r\0\n\0\xE9\0\n\0"));
    EXPECT_EQ(TextFile::readLines(utf16), QStringList({"a", QString(QChar(0x00E9))}));
    // E9 followed by a carriage return is not valid UTF-8, which makes the file Windows-1252.
    const QString latin = folder.write("latin.txt", "caf\xE9\r\n\r\nend");
    EXPECT_EQ(TextFile::readLines(latin), QStringList({"caf" + QString(QChar(0x00E9)), "", "end"}));
    // The NUL ends the text inside the second line, so "three" and the whole line after it are
    // dropped.
    const QString stopped = folder.write("nul.txt", BYTES("one\ntwo\0three\nfour"));
    EXPECT_EQ(TextFile::readLines(stopped), QStringList({"one", "two"}));
    // No text gives no lines, not one empty line.
    EXPECT_TRUE(TextFile::readLines(folder.write("empty.txt")).isEmpty());
}

// The message names the full path, then the reason the system gave.
void expectOpenFailure(const QString& path, const QString& reason = QString()) {
    try {
        TextFile::readLines(path);
        ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const Error& e) {
        const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(path);
        EXPECT_TRUE(e.message().startsWith(prefix)) << e.message().toStdString();
        // A null reason means the caller does not fix the wording, so it is enough that something
        // follows the prefix. With a reason given the whole message must be equal.
        if (reason.isNull())
            EXPECT_GT(e.message().size(), prefix.size()) << "no reason given";
        else
            EXPECT_EQ(e.message(), prefix + reason);
    }
}

TEST(TextFileRead, MissingFileFailsWithPathAndSystemReason) {
    const GameFolder folder;
    // The expected text comes from strerror at run time because its wording depends on the system
    // and locale.
    expectOpenFailure(folder.pathOf("absent.txt"), QString::fromLocal8Bit(strerror(ENOENT)));
    expectOpenFailure(folder.pathOf("no/such/folder.txt"),
                      QString::fromLocal8Bit(strerror(ENOENT)));
}

TEST(TextFileRead, FileThatCannotBeReadFailsWithPathAndReasonWithoutBlocking) {
    const GameFolder folder;
    const QString fifo = folder.pathOf("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0) << strerror(errno);
    // Opening a FIFO that no one writes to would block forever; refusing it must come first.
    expectOpenFailure(fifo);

    const QString socketPath = folder.pathOf("socket.txt");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0) << strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    // Strictly less, so that one byte of the zeroed sun_path stays behind the copied name as its
    // terminator. A longer folder path stops the test here, before the copy could overrun the
    // array.
    ASSERT_LT(std::size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Kept now because close may change errno before the assertion prints it.
    const int bindError = errno;
    // Closing the descriptor leaves the name that bind created in the folder, so the path still
    // leads to a socket. Doing it before the assertion releases the descriptor even if bind
    // failed.
    close(fd);
    ASSERT_EQ(bound, 0) << strerror(bindError);
    expectOpenFailure(socketPath);

    expectOpenFailure(folder.makeFolder("folder.txt"));

    // The super-user reads files of any mode, so only others can see a locked file fail.
    if (geteuid() != 0) {
        const QString locked = folder.write("locked.txt", "text");
        ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
        expectOpenFailure(locked, QString::fromLocal8Bit(strerror(EACCES)));
    }
}

// A file of that size that takes no room on the disk.
QString writeSparse(const GameFolder& folder, const QString& name, qint64 size) {
    const QString path = folder.write(name);
    QFile file(path);
    // ReadWrite does not truncate, and resize runs only once the file is open. EXPECT is used
    // because gtest's ASSERT macros cannot return from a function that has a result.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(size));
    return path;
}

TEST(TextFileRead, AFileIsReadUpToItsLimitAndRefusedPastItWithItsSize) {
    const GameFolder folder;
    struct Case {
        const char* name;
        qint64 size;
        qint64 limit;
        bool read;
    };
    const Case cases[] = {
        {"empty", 0, 0, true},
        {"one byte past a limit of nothing", 1, 0, false},
        {"one under the limit", 99, 100, true},
        {"at the limit", 100, 100, true},
        {"one past the limit", 101, 100, false},
        {"a sparse gigabyte against the default limit", qint64(1) << 30, TextFile::defaultLimit,
         false},
        {"at the default limit", TextFile::defaultLimit, TextFile::defaultLimit, true},
        {"one past the default limit", TextFile::defaultLimit + 1, TextFile::defaultLimit, false},
    };
    for (const Case& c : cases) {
        const QString path = writeSparse(folder, QString::fromLatin1(c.name), c.size);
        try {
            // Cases at the default limit leave the argument out, so they also check which limit
            // applies when none is passed.
            const QByteArray bytes = c.limit == TextFile::defaultLimit
                                         ? TextFile::readBytes(path)
                                         : TextFile::readBytes(path, c.limit);
            // Reaching this line means nothing was thrown, which is right only for cases marked as
            // read; the handler below checks the opposite.
            EXPECT_TRUE(c.read) << c.name << ": read past the limit";
            EXPECT_EQ(bytes.size(), c.size) << c.name;
        } catch (const TextFile::TooLargeError& e) {
            EXPECT_FALSE(c.read) << c.name << ": refused within the limit";
            EXPECT_EQ(e.size(), c.size) << c.name;
            EXPECT_EQ(e.limit(), c.limit) << c.name;
            EXPECT_EQ(e.path(), path) << c.name;
            EXPECT_TRUE(e.message().contains(path)) << c.name;
            EXPECT_TRUE(e.message().contains(TextFile::byteCount(c.size) + " bytes")) << c.name;
            EXPECT_EQ(TextFile::sizePast(path, c.limit), c.size) << c.name;
        }
        // sizePast must agree with the read in each case: 100 bytes against a limit of 100 give no
        // value, 101 bytes give 101.
        EXPECT_EQ(TextFile::sizePast(path, c.limit).has_value(), !c.read) << c.name;
    }
}

TEST(TextFileRead, TheLimitHoldsForLinesAndForAFileWhoseSizeTheSystemDoesNotKnow) {
    const GameFolder folder;
    const QString three = folder.write("three.txt", "a\nb\nc\n");
    // The text is six bytes long, so 6 is the smallest limit that lets it through and 5 must
    // throw, also in the overload that is told the file's kind.
    EXPECT_EQ(TextFile::readLines(three, 6), QStringList({"a", "b", "c"}));
    EXPECT_THROW(TextFile::readLines(three, 5), TextFile::TooLargeError);
    EXPECT_THROW(TextFile::readLines(three, FileKind::Regular, 5), TextFile::TooLargeError);
    // The kernel's files say they hold nothing and give more: the reading itself must stop.
    const QString status = QStringLiteral("/proc/self/status");
    ASSERT_EQ(fileKind(status), FileKind::Regular);
    // sizePast goes by the size the system reports, so it sees nothing wrong with this file.
    EXPECT_FALSE(TextFile::sizePast(status, 16).has_value());
    try {
        TextFile::readBytes(status, 16);
        ADD_FAILURE() << "read past the limit";
    } catch (const TextFile::TooLargeError& e) {
        // The full size is unknown when reading stops early. -1 stands for that, and sizeText then
        // words it as more than the limit.
        EXPECT_EQ(e.size(), -1);
        EXPECT_EQ(e.sizeText(), "more than 16 bytes");
        EXPECT_TRUE(e.reason().contains("grew past the 16 bytes")) << e.reason().toStdString();
    }
    EXPECT_GT(TextFile::readBytes(status).size(), 16);
}

// With a limit of 0 a reported size of even one byte would count as past it, so an empty result
// for a folder shows that the kind of file is looked at too.
TEST(TextFileRead, WhatIsNoRegularFileHasNoSizePastALimit) {
    const GameFolder folder;
    EXPECT_FALSE(TextFile::sizePast(folder.pathOf("absent.txt"), 0).has_value());
    EXPECT_FALSE(TextFile::sizePast(folder.makeFolder("folder.txt"), 0).has_value());
    EXPECT_FALSE(TextFile::sizePast(QStringLiteral("/dev/zero"), 0).has_value());
}

} // namespace

/*
 * Runs IniFile on real files, one fresh GameFolder per case, and compares the values read or the
 * exact bytes left on disk. Tables hold the input bytes and the expected result, and one loop in
 * each test feeds them to the calls. Snapshots and batches are checked against the single calls
 * they stand for, so both routes must follow the same rules. The last tests cover writes that must
 * fail with an Error and a forked writer killed in the middle of saving.
 */
#include "files/IniFile.h"

#include "base/Error.h"
#include "support/GameFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The size passed in is that of the whole array, which counts the terminating NUL, so one is taken
// off: "ab" has size 3 and gives 2 bytes.
QByteArray bytes(const char* literal, std::size_t size) {
    // The size comes from the literal so that embedded NULs stay part of the data.
    return QByteArray(literal, qsizetype(size - 1));
}

// Needs a string literal as its argument: for a plain pointer, sizeof would give the size of the
// pointer and cut or overrun the data.
#define BYTES(literal) bytes(literal, sizeof(literal))

// A file that cannot be opened gives a marker text instead of empty bytes, so it cannot pass for
// an empty file in a comparison.
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return file.readAll();
}

// No case stores this text as a value, so getting it back means the key was not found, which an
// empty value that was found does not.
const QString fallback = QStringLiteral("<default>");

// One lookup of a key in a file. A `file` without a value means the path does not exist, while an
// empty QByteArray makes a file of zero bytes; both must give the default.
struct ReadCase {
    const char* name;
    std::optional<QByteArray> file; // no file at all when empty
    const char* section;
    const char* key;
    QString expected;
};

TEST(IniFileRead, FindsTheValueByWindowsRules) {
    // Long enough that a read through a buffer of a fixed, modest size would return a shortened
    // value.
    const QString long3000(3000, u'v');
    // Blanks around a value go first, then one pair of equal quotes: ""x"" keeps its inner pair
    // and becomes "x", while a lone quote stays because it cannot be both ends of a pair. Only the
    // first section of a name is searched, so a key found just in a second [g] gives the default.
    // A NUL ends the text, so k=v after it does not exist for the reader.
    const ReadCase cases[] = {
        {"plain", BYTES("[Game]\r\nName=Ranger\r\n"), "Game", "Name", "Ranger"},
        {"blanks around value", BYTES("[g]\r\nk= \t spaced out \t \r\n"), "g", "k", "spaced out"},
        {"blanks around key name", BYTES("[g]\r\n \t key \t=v\r\n"), "g", "key", "v"},
        {"blanks around section name", BYTES("  [ g ]  \r\nk=v\r\n"), "g", "k", "v"},
        {"double quotes", BYTES("[g]\r\nk= \" in quotes \" \r\n"), "g", "k", " in quotes "},
        {"single quotes", BYTES("[g]\r\nk='x'\r\n"), "g", "k", "x"},
        {"only one pair of quotes", BYTES("[g]\r\nk=\"\"x\"\"\r\n"), "g", "k", "\"x\""},
        {"quote only at start", BYTES("[g]\r\nk=\"x\r\n"), "g", "k", "\"x"},
        {"quote only at end", BYTES("[g]\r\nk=x'\r\n"), "g", "k", "x'"},
        {"different quotes", BYTES("[g]\r\nk='x\"\r\n"), "g", "k", "'x\""},
        {"a lone quote", BYTES("[g]\r\nk=\"\r\n"), "g", "k", "\""},
        {"two quotes", BYTES("[g]\r\nk=''\r\n"), "g", "k", ""},
        {"empty value", BYTES("[g]\r\nk=\r\n"), "g", "k", ""},
        {"long value read whole", "[g]\r\nk=" + long3000.toUtf8() + "\r\n", "g", "k", long3000},
        {"long quoted value read whole", "[g]\r\nk=\"" + long3000.toUtf8() + "\"\r\n", "g", "k",
         long3000},
        {"section name case", BYTES("[GaMe]\r\nk=v\r\n"), "gAmE", "k", "v"},
        {"key name case", BYTES("[g]\r\nNaMe=v\r\n"), "g", "nAmE", "v"},
        {"missing file", std::nullopt, "g", "k", fallback},
        {"empty file", QByteArray(), "g", "k", fallback},
        {"missing section", BYTES("[g]\r\nk=v\r\n"), "h", "k", fallback},
        {"missing key", BYTES("[g]\r\nk=v\r\n"), "g", "kk", fallback},
        {"key of another section", BYTES("[g]\r\na=1\r\n[h]\r\nk=v\r\n"), "g", "k", fallback},
        {"key before any section", BYTES("k=v\r\n[g]\r\n"), "g", "k", fallback},
        {"first duplicate key wins", BYTES("[g]\r\nk=1\r\nK=2\r\n"), "g", "k", "1"},
        {"first duplicate section wins", BYTES("[g]\r\nk=1\r\n[h]\r\n[G]\r\nk=2\r\n"), "g", "k",
         "1"},
        {"key only in a later duplicate section", BYTES("[g]\r\na=1\r\n[g]\r\nk=2\r\n"), "g", "k",
         fallback},
        {"equals sign inside the value", BYTES("[g]\r\nk=a=b=c\r\n"), "g", "k", "a=b=c"},
        {"comment line", BYTES("[g]\r\n;k=1\r\nk=2\r\n"), "g", "k", "2"},
        {"indented comment line", BYTES("[g]\r\n  ;k=1\r\n"), "g", "k", fallback},
        {"semicolon inside value", BYTES("[g]\r\nk=a ; b\r\n"), "g", "k", "a ; b"},
        {"line without equals", BYTES("[g]\r\nk\r\nk=v\r\n"), "g", "k", "v"},
        {"LF line ends", BYTES("[g]\nk=v\n[h]\nk=w\n"), "h", "k", "w"},
        {"CR line ends", BYTES("[g]\rk=v\r[h]\rk=w\r"), "h", "k", "w"},
        {"no final line break", BYTES("[g]\r\nk=v"), "g", "k", "v"},
        {"UTF-8 byte-order mark", BYTES("\xEF\xBB\xBF[g]\r\nk=\xC3\xA9t\xC3\xA9\r\n"), "g", "k",
         QStringLiteral(u"été")},
        {"UTF-16 LE byte-order mark", utf16le(QStringLiteral(u"[g]\r\nk=Ωmega\r\n")), "g", "k",
         QStringLiteral(u"Ωmega")},
        {"Windows-1252 without mark", BYTES("[g]\r\nk=caf\xE9\r\n"), "g", "k",
         QStringLiteral(u"café")},
        {"NUL ends the text", BYTES("[g]\r\na=1\0\r\nk=v\r\n"), "g", "k", fallback},
    };
    for (const ReadCase& c : cases) {
        GameFolder folder;
        const QString path =
            c.file ? folder.write("settings.ini", *c.file) : folder.pathOf("settings.ini");
        // Made after the file is in place, or for a path left missing on purpose. The direct read
        // and the snapshot below must agree on each row.
        const IniFile profile(path);
        EXPECT_EQ(profile.readString(c.section, c.key, fallback), c.expected) << c.name;
        const IniFile::Snapshot snapshot = profile.read();
        EXPECT_EQ(snapshot.readString(c.section, c.key, fallback), c.expected) << c.name;
    }
}

// Reading does not throw when a folder is in the way: both the text and the integer read fall back
// to the default given.
TEST(IniFileRead, SomethingOtherThanAFileAtThePathGivesTheDefault) {
    GameFolder folder;
    const IniFile profile(folder.makeFolder("settings.ini"));
    EXPECT_EQ(profile.readString("g", "k", fallback), fallback);
    EXPECT_EQ(profile.readInteger("g", "k", -3), -3);
}

TEST(IniFileRead, IntegersTakeTheLeadingNumberAndSaturate) {
    struct Case {
        const char* value;
        int expected;
    };
    // No case holds a number that parses to 77, so this result can only mean that the value had no
    // leading number.
    const int fallbackNumber = 77;
    // Parsing stops at the first character that does not fit: "12abc" gives 12, and "0x" or "0xg"
    // gives 0 because the leading zero already counts as a number. A sign needs its digits
    // directly after it, so "- 5" gives the default. Numbers out of range stop at INT_MAX or
    // INT_MIN instead of wrapping, in hexadecimal as well.
    const Case cases[] = {
        {"42", 42},
        {"  42  ", 42},
        {"\"42\"", 42},
        {"-17", -17},
        {"+17", 17},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"0x", 0},
        {"0xg", 0},
        {"12abc", 12},
        {"12 34", 12},
        {"007", 7},
        {"0", 0},
        {"abc", fallbackNumber},
        {"", fallbackNumber},
        {"-", fallbackNumber},
        {"x12", fallbackNumber},
        {"- 5", fallbackNumber},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"0x7FFFFFFF", INT_MAX},
        {"0xFFFFFFFFFFFFFFFFFF", INT_MAX},
        {"\xD9\xA3", fallbackNumber}, // ARABIC-INDIC DIGIT THREE is not a digit here
    };
    for (const Case& c : cases) {
        GameFolder folder;
        const QString path =
            folder.write("settings.ini", QByteArray("[g]\r\nk=") + c.value + "\r\n");
        EXPECT_EQ(IniFile(path).readInteger("g", "k", fallbackNumber), c.expected)
            << "value \"" << c.value << "\"";
    }
    // A missing file gives the default unchanged, here a negative one.
    GameFolder folder;
    EXPECT_EQ(IniFile(folder.pathOf("none.ini")).readInteger("g", "k", -5), -5);
}

// One writeString call with the whole file before and after it. A `before` without a value means
// the write has to create the file; `value` is UTF-8 and is decoded in the loop.
struct WriteCase {
    const char* name;
    std::optional<QByteArray> before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST(IniFileWrite, ChangesOnlyTheLineItMustAndKeepsEverythingElse) {
    // A replaced line keeps the key's spelling but loses its blanks: "  Name = old " becomes
    // "Name=new". A new key goes right after the last key of the section, ahead of comments and
    // blank lines that follow. A write also renews the line ends of the whole file to CR LF and
    // drops a byte-order mark. In the line-break case each CR and each LF becomes one space, so
    // "1\r\n[b]\ny=2\r" turns into "1  [b] y=2 ", which is quoted because its final blank would
    // otherwise be trimmed on reading.
    const WriteCase cases[] = {
        {"replaces in place",
         BYTES(
             "; top comment\r\n\r\n[Game]\r\n  Name = old \r\nOther=1\r\n\r\n[Next]\r\nName=n\r\n"),
         "Game", "Name", "new",
         BYTES("; top comment\r\n\r\n[Game]\r\nName=new\r\nOther=1\r\n\r\n[Next]\r\nName=n\r\n")},
        {"keeps the spelling of the names", BYTES("[GaMe]\r\nNaMe=old\r\n"), "game", "NAME", "x",
         BYTES("[GaMe]\r\nNaMe=x\r\n")},
        {"replaces the first of duplicate keys", BYTES("[g]\r\nk=1\r\nk=2\r\n"), "g", "k", "3",
         BYTES("[g]\r\nk=3\r\nk=2\r\n")},
        {"writes into the first of duplicate sections", BYTES("[g]\r\na=1\r\n[g]\r\nk=2\r\n"), "g",
         "k", "3", BYTES("[g]\r\na=1\r\nk=3\r\n[g]\r\nk=2\r\n")},
        {"adds a key after the last key of its section",
         BYTES("[a]\r\nx=1\r\n; about b\r\n\r\n[b]\r\ny=2\r\n"), "a", "z", "3",
         BYTES("[a]\r\nx=1\r\nz=3\r\n; about b\r\n\r\n[b]\r\ny=2\r\n")},
        {"adds a key to a section without keys", BYTES("[a]\r\n\r\n[b]\r\ny=2\r\n"), "a", "z", "3",
         BYTES("[a]\r\nz=3\r\n\r\n[b]\r\ny=2\r\n")},
        {"adds a key to the last section", BYTES("[a]\r\nx=1\r\n"), "a", "z", "3",
         BYTES("[a]\r\nx=1\r\nz=3\r\n")},
        {"adds a section at the end", BYTES("[a]\r\nx=1\r\n"), "b", "y", "2",
         BYTES("[a]\r\nx=1\r\n[b]\r\ny=2\r\n")},
        {"creates the file", std::nullopt, "b", "y", "2", BYTES("[b]\r\ny=2\r\n")},
        {"writes CR LF whatever the file had", BYTES("[a]\nx=1\ry=2"), "a", "x", "5",
         BYTES("[a]\r\nx=5\r\ny=2\r\n")},
        {"writes UTF-8 without a byte-order mark", BYTES("\xEF\xBB\xBF[a]\r\nx=caf\xC3\xA9\r\n"),
         "a", "y", "\xC3\xBC", BYTES("[a]\r\nx=caf\xC3\xA9\r\ny=\xC3\xBC\r\n")},
        {"line breaks in a value become spaces", BYTES("[a]\r\n"), "a", "x", "1\r\n[b]\ny=2\r",
         BYTES("[a]\r\nx=\"1  [b] y=2 \"\r\n")},
        {"a value that reading would change is quoted", BYTES("[a]\r\n"), "a", "x", " 'q' ",
         BYTES("[a]\r\nx=\" 'q' \"\r\n")},
    };
    for (const WriteCase& c : cases) {
        GameFolder folder;
        const QString path =
            c.before ? folder.write("settings.ini", *c.before) : folder.pathOf("settings.ini");
        IniFile(path).writeString(c.section, c.key, QString::fromUtf8(c.value));
        EXPECT_EQ(contents(path), c.after) << c.name;
    }
}

TEST(IniFileWrite, EveryValueReadsBackAsWritten) {
    struct Case {
        QString written;
        QString read;
    };
    // Values come back unchanged except for CR, LF and NUL, which each become a space:
    // "two\r\nlines" has two spaces between the words. The NUL case passes its length of 10, since
    // the conversion would otherwise stop at the NUL.
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {QStringLiteral(u"Ünïcödé ✓ 😀 日本"), QStringLiteral(u"Ünïcödé ✓ 😀 日本")},
        {"  padded\t", "  padded\t"},
        {"\"quoted\"", "\"quoted\""},
        {"'single'", "'single'"},
        {"\"", "\""},
        {"a=b;c", "a=b;c"},
        {"[section]", "[section]"},
        {"two\r\nlines", "two  lines"},
        {"\n[evil]\nk=v", " [evil] k=v"},
        {QString::fromUtf8("nul\0inside", 10), "nul inside"},
    };
    for (const Case& c : cases) {
        GameFolder folder;
        const IniFile profile(folder.pathOf("settings.ini"));
        // Keys are written before and after the tested one, so a value that spilled over its line
        // would disturb what follows it.
        profile.writeString("a", "before", "1");
        profile.writeString("a", "x", c.written);
        profile.writeString("a", "after", "2");
        EXPECT_EQ(profile.readString("a", "x", fallback), c.read) << c.written.toStdString();
        EXPECT_EQ(profile.readString("a", "after", fallback), "2") << c.written.toStdString();
        // The value "\n[evil]\nk=v" would open a section of its own if its line breaks reached the
        // file; this lookup must therefore find nothing.
        EXPECT_EQ(profile.readString("evil", "k", fallback), fallback) << c.written.toStdString();
        EXPECT_FALSE(contents(profile.path()).startsWith("\xEF\xBB\xBF"));
    }
}

TEST(IniFileWrite, IntegersAreWrittenAsDecimalText) {
    // INT_MIN is the edge case: its positive counterpart does not fit in an int, so writing it by
    // negating first would overflow.
    for (int value : {0, 7, -42, INT_MAX, INT_MIN}) {
        GameFolder folder;
        const IniFile profile(folder.pathOf("settings.ini"));
        profile.writeInteger("Game", "Level", value);
        EXPECT_EQ(contents(profile.path()),
                  "[Game]\r\nLevel=" + QByteArray::number(value) + "\r\n");
        // The default 99 is not among the values written, so a number that was not found cannot
        // pass as read.
        EXPECT_EQ(profile.readInteger("Game", "Level", 99), value);
    }
}

// Erasing takes the header and everything up to the next header, with the comments and blank lines
// between. Only the first section of that name goes, so a later duplicate becomes the one that
// reads and writes find.
TEST(IniFileErase, RemovesTheSectionUpToTheNextHeader) {
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        QByteArray after;
    };
    // The last case has bare LF line ends on purpose: a save would turn them into CR LF, so
    // identical bytes show that erasing a missing section rewrites nothing.
    const Case cases[] = {
        {"middle", BYTES("[a]\r\nx=1\r\n[B]\r\ny=2\r\n; c\r\n\r\n[c]\r\nz=3\r\n"), "b",
         BYTES("[a]\r\nx=1\r\n[c]\r\nz=3\r\n")},
        {"last", BYTES("; top\r\n[a]\r\nx=1\r\n[b]\r\ny=2\r\n"), "b",
         BYTES("; top\r\n[a]\r\nx=1\r\n")},
        {"only the first duplicate", BYTES("[b]\r\ny=1\r\n[a]\r\n[b]\r\ny=2\r\n"), "b",
         BYTES("[a]\r\n[b]\r\ny=2\r\n")},
        {"missing section leaves the file untouched", BYTES("[a]\nx=1\n"), "b",
         BYTES("[a]\nx=1\n")},
    };
    for (const Case& c : cases) {
        GameFolder folder;
        const QString path = folder.write("settings.ini", c.before);
        IniFile(path).eraseSection(c.section);
        EXPECT_EQ(contents(path), c.after) << c.name;
    }
}

// Erasing from a file that does not exist must not create an empty one.
TEST(IniFileErase, MissingFileStaysMissing) {
    GameFolder folder;
    const QString path = folder.pathOf("settings.ini");
    IniFile(path).eraseSection("a");
    EXPECT_FALSE(QFileInfo::exists(path));
}

// writeStrings must equal one writeString per pair in the same order, and replaceSection must
// equal eraseSection followed by those writes.
TEST(IniFileWrite, BatchesEqualTheSingleWritesInOneSave) {
    const QByteArray before =
        BYTES("[p]\r\nCount=3\r\nx=old\r\n; note\r\n[q]\r\ny=1\r\n[p]\r\nz=9\r\n");
    // Covers the three outcomes in one batch: x is replaced, COUNT finds the existing Count in
    // another case, and w is added.
    const IniFile::KeyValues values = {{"x", "new"}, {"COUNT", "1"}, {"w", "added"}};
    // With erase, the first [p] goes and the second one, holding z=9, becomes the first of its
    // name. The new keys are then added after z instead of into a new section.
    for (const bool erase : {false, true}) {
        GameFolder folder;
        const IniFile single(folder.write("single.ini", before));
        const IniFile batch(folder.write("batch.ini", before));
        if (erase)
            single.eraseSection("P");
        for (const auto& [key, value] : values)
            single.writeString("P", key, value);
        if (erase)
            batch.replaceSection("P", values);
        else
            batch.writeStrings("P", values);
        EXPECT_EQ(contents(batch.path()), contents(single.path())) << "erase " << erase;
    }
    GameFolder folder;
    // replaceSection also works on a missing file: it creates the file and writes the pairs in
    // order, an empty value as "b=".
    const IniFile fresh(folder.pathOf("new.ini"));
    fresh.replaceSection("p", {{"a", "1"}, {"b", ""}});
    EXPECT_EQ(contents(fresh.path()), "[p]\r\na=1\r\nb=\r\n");
}

TEST(IniFileRead, ASnapshotFindsNamesAsOneByOneReadsDo) {
    GameFolder folder;
    // The key is split into two literals because E is a hexadecimal digit: written together, \x9f
    // would swallow it and no longer be one byte.
    const IniFile profile(
        folder.write("settings.ini", BYTES("[p]\r\nA= 'one' \r\na=dup\r\nb=\r\nSTRA\xC3\x9f"
                                           "E=x\r\n[q]\r\nc=3\r\n")));
    // Looks for keys in another letter case, a key that only [q] has, and two spellings of a name
    // with ß. Whether "STRASSE" finds the key is not fixed here, only that both ways of reading
    // agree on it.
    const QStringList keys = {
        "a", "B", "c", QStringLiteral(u"straße"), QStringLiteral(u"STRASSE"), "missing"};
    QStringList oneByOne;
    for (const QString& key : keys)
        oneByOne.append(profile.readString("p", key));
    const IniFile::Snapshot snapshot = profile.read();
    QStringList fromSnapshot;
    for (const QString& key : keys)
        fromSnapshot.append(snapshot.readString("P", key));
    EXPECT_EQ(fromSnapshot, oneByOne);
    EXPECT_EQ(oneByOne.first(), "one");
    // Index 3 is "straße", which must find the key written as STRAßE.
    EXPECT_EQ(oneByOne.at(3), "x");
    EXPECT_EQ(snapshot.readInteger("q", "C", -1), 3);
    EXPECT_EQ(snapshot.readInteger("q", "missing", -1), -1);
}

// The values come in the order of their numbers, not of their lines, and without the numbers: k0,
// k3 and k9 give three entries, so a position in the list is not the number in the key.
TEST(IniFileRead, NumberedValuesKeepEveryNumberBelowTheLimitInOrder) {
    struct Case {
        const char* name;
        QByteArray file;
        int limit;
        QStringList values;
    };
    // The limit itself is excluded: with INT_MAX, k2147483646 counts and k2147483647 does not. A
    // number too large for an int must be ignored instead of wrapping, as 4294967296 would wrap to
    // 0 in 32 bits. Only the plain decimal form counts, so k01 and k+1 are other names.
    const Case cases[] = {
        {"in order", "[p]\r\nk0=a\r\nk1=b\r\n", 2, {"a", "b"}},
        {"out of order", "[p]\r\nk2=c\r\nk0=a\r\nk1=b\r\n", 3, {"a", "b", "c"}},
        {"gaps", "[p]\r\nk0=a\r\nk3=d\r\nk9=j\r\n", 10, {"a", "d", "j"}},
        {"at and beyond the limit", "[p]\r\nk0=a\r\nk3=d\r\n", 3, {"a"}},
        {"no limit", "[p]\r\nk0=a\r\n", 0, {}},
        {"a negative limit", "[p]\r\nk0=a\r\n", -5, {}},
        {"the largest limit",
         "[p]\r\nk2147483646=y\r\nk2147483647=z\r\nk0=a\r\n",
         INT_MAX,
         {"a", "y"}},
        {"beyond the integers", "[p]\r\nk99999999999999999999=z\r\nk4294967296=z\r\n", INT_MAX, {}},
        {"empty values count", "[p]\r\nk1=\r\nk0=a\r\n", 2, {"a", ""}},
        {"letter case and blanks", "[P]\r\n  K1 = b\r\nk0='a'\r\n", 2, {"a", "b"}},
        {"the first of duplicate keys", "[p]\r\nk0=a\r\nK0=b\r\n", 1, {"a"}},
        {"only the first section", "[p]\r\nk0=a\r\n[q]\r\nk1=x\r\n[p]\r\nk1=b\r\n", 2, {"a"}},
        {"other names", "[p]\r\nk01=a\r\nk+1=b\r\nk-1=c\r\nk=d\r\nkk1=e\r\nk1x=f\r\n", 5, {}},
        {"missing section", "[q]\r\nk0=a\r\n", 1, {}},
    };
    for (const Case& c : cases) {
        GameFolder folder;
        const IniFile profile(folder.write("settings.ini", c.file));
        // The prefix is given as "K" while most files spell it "k", so each of those rows also
        // checks that letter case does not matter.
        EXPECT_EQ(profile.read().numberedValues("p", "K", c.limit), c.values) << c.name;
    }
    GameFolder folder;
    EXPECT_EQ(IniFile(folder.pathOf("missing.ini")).read().numberedValues("p", "k", 5),
              QStringList());
}

// Passes only if the write throws an Error with exactly this message. ADD_FAILURE is needed
// because a write that returned quietly would otherwise go unnoticed.
void expectUnableToWrite(const IniFile& profile) {
    try {
        profile.writeString("a", "x", "1");
        ADD_FAILURE() << "no error writing " << profile.path().toStdString();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + profile.path());
    }
}

// The path leads through a plain file as if it were a folder. This fails for every user, while a
// folder with its write permission removed would not stop root.
TEST(IniFileWrite, RefusedWriteIsReportedWithThePath) {
    GameFolder folder;
    const QString notAFolder = folder.write("plain", "not a folder");
    expectUnableToWrite(IniFile(notAFolder + "/settings.ini"));
    EXPECT_EQ(contents(notAFolder), "not a folder");
}

TEST(IniFileWrite, FolderAtThePathIsReportedAndLeftAsItWas) {
    GameFolder folder;
    const QString path = folder.makeFolder("settings.ini");
    const QString inside = folder.write("settings.ini/keep", "kept");
    const IniFile profile(path);
    expectUnableToWrite(profile);
    // Unlike the write, erasing here must return without an error, as there is no section to
    // remove; an exception would fail the test.
    profile.eraseSection("a");
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(contents(inside), "kept");
}

// Counts hidden entries too, so that a temporary file whose name starts with a dot is noticed when
// the kill test watches the folder.
qsizetype entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size();
}

// Rewrites the file with alternating values until killed, telling the parent through the pipe
// before each write. Only the write and _exit happen in the child.
[[noreturn]] void rewriteForever(const QString& path, int signalFd, const QString& first,
                                 const QString& second) {
    const IniFile profile(path);
    try {
        for (unsigned round = 0;; ++round) {
            // The byte goes out before the write, so the parent that reads the n-th byte knows
            // that n - 1 writes are complete and the next is about to begin.
            if (write(signalFd, "w", 1) != 1)
                _exit(2);
            // Even rounds write `second` and odd ones `first`, so successive rounds never write
            // the same value.
            profile.writeString("big", "key", round % 2 == 0 ? second : first);
        }
    } catch (...) {
        // An exception must not leave this function: it would unwind into the child's copy of the
        // test and let the child go on as a second test run. _exit also skips the exit handlers
        // inherited from the parent.
        _exit(3);
    }
}

TEST(IniFileWrite, KilledWriteLeavesTheOldOrTheNewFileNeverAMixture) {
    GameFolder folder;
    const QString path = folder.pathOf("settings.ini");
    QByteArray filler;
    // About 2.2 MB in total, which makes a save last long enough for the kill to land inside it.
    for (int i = 0; i < 40000; ++i)
        filler += "[s" + QByteArray::number(i) + "]\r\nkey=" + QByteArray(40, 'f') + "\r\n";
    // Both values have 1000 characters, so the two complete files have the same size, and a
    // different size on disk means a file only partly written.
    const QString first = QString(1000, u'1');
    const QString second = QString(1000, u'2');
    folder.write("settings.ini", filler);
    // Both versions are produced by IniFile itself, so the comparison has its exact output.
    // `first` is written last and is what the file holds when the first child starts.
    IniFile(path).writeString("big", "key", second);
    const QByteArray secondBytes = contents(path);
    IniFile(path).writeString("big", "key", first);
    const QByteArray firstBytes = contents(path);
    ASSERT_NE(firstBytes, secondBytes);

    // Each round starts a new child on the file the last kill left. With 3, for example, the child
    // has finished writing `second` and `first` when its third byte arrives, and is about to write
    // `second` again.
    for (int writesBeforeKill = 1; writesBeforeKill <= 6; ++writesBeforeKill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            rewriteForever(path, fds[1], first, second);
        }
        // The parent must close its copy of the write end, or the read below would wait forever
        // after the child's death instead of reporting the end of the pipe.
        close(fds[1]);
        char signal = 0;
        for (int seen = 0; seen < writesBeforeKill; ++seen)
            ASSERT_EQ(read(fds[0], &signal, 1), 1) << "the writer died early";
        // Waiting for the write to show on disk puts the kill inside it rather than in the read
        // that comes first: a direct write shows as a shorter file, a safe one as a new file
        // beside it.
        const qint64 sizeBefore = QFileInfo(path).size();
        // Counted anew in each round, because an earlier kill may have left a temporary file in
        // the folder.
        const qsizetype entriesBefore = entries(folder.path());
        QElapsedTimer waited;
        waited.start();
        // Polls without sleeping, to keep the time between the change and the kill short, and
        // gives up after 20 seconds. A new QFileInfo is made at each turn because an existing one
        // caches the size.
        while (QFileInfo(path).size() == sizeBefore && entries(folder.path()) == entriesBefore &&
               waited.elapsed() < 20000)
            ;
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up its write.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end comes before the file is read, so that nothing can still be
        // writing to it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(fds[0]);
        // Had the child left by _exit with 2 or 3, no write would have been interrupted and the
        // round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
        const QByteArray after = contents(path);
        EXPECT_TRUE(after == firstBytes || after == secondBytes)
            << "after " << writesBeforeKill << " writes the file has " << after.size()
            << " bytes, neither version";
    }
}

} // namespace

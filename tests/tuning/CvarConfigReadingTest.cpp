/*
 * Feeds small configs to the reader and compares what it gives for a list of cvar names. The
 * answer has one entry per name, in the order of the names: the number as text with three
 * decimals, or an empty optional where the config gives none. Some tests build the bytes in memory
 * through configOf and readOne, others write files into a GameFolder to cover encodings, missing
 * or unreadable files and the size limit. One test saves with saveCvarConfig and reads back, so it
 * depends on the writing side too.
 */
#include "tuning/CvarConfigReading.h"

#include "base/Error.h"
#include "files/TextFile.h"
#include "support/GameFolder.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigWriting.h"
#include "tuning/Thousandths.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

const ValueTextFormat commaAndSpace{QStringLiteral(","), QStringLiteral(" ")};
const ValueTextFormat pointAndComma{QStringLiteral("."), QStringLiteral(",")};
// No usable number in the config, so the row keeps what it has. This is not the same as zero,
// which is shown as "0,000".
const std::optional<QString> unchanged;

// A file of these lines, each ending in CR LF, in UTF-8.
ConfigText configOf(const QStringList& lines) {
    // Each line gets its break, the last one too; tests that need an open last line build their
    // bytes themselves.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return ConfigText(bytes);
}

// The single row's new text after reading these lines.
std::optional<QString> readOne(const QString& name, const QStringList& lines,
                               const ValueTextFormat& format = commaAndSpace) {
    return readCvarValues(configOf(lines), {name}, format).value(0);
}

// The last command that sets the cvar to a number wins. The text is first cut into commands at
// line breaks and semicolons, unless quotes or comments hide them, and each command is then split
// into tokens. So "bind x \"quit\";seta cg_fov 95 ;echo done" is three commands, and the second
// sets 95.
TEST(CvarConfigReading, TakesTheValueOfEachCommandThatSetsTheCvarAsTheGameRunsIt) {
    struct Case {
        const char* name;
        QString cvar;
        QStringList lines;
        std::optional<QString> shown;
    };
    // The lines spell the name in other ways, mostly cg_fov, so the cases that expect a number
    // also need names to match regardless of case.
    const QString fov = QStringLiteral("cg_Fov");
    const Case cases[] = {
        {"the page's own line", fov, {"seta cg_fov \"110\""}, "110,000"},
        {"upper case, unquoted", fov, {"SETA CG_FOV 110"}, "110,000"},
        {"set instead of seta", fov, {"set cg_fov 110"}, "110,000"},
        {"Set in mixed case", fov, {"Set Cg_Fov \"110\""}, "110,000"},
        {"two spaces after seta", fov, {"seta  cg_fov 110"}, "110,000"},
        {"a tab after seta", fov, {"seta\tcg_fov 110"}, "110,000"},
        {"tabs and spaces before a quoted value", fov, {"seta cg_fov \t  \"110\""}, "110,000"},
        {"a tab before an unquoted value", fov, {"seta cg_fov\t110"}, "110,000"},
        {"indented with spaces", fov, {"  seta cg_fov 110"}, "110,000"},
        {"indented with a tab", fov, {"\tseta cg_fov \"110\""}, "110,000"},
        {"indented, a short name", "r1", {" seta r1 5"}, "5,000"},
        {"commented out", fov, {"// seta cg_fov 110"}, unchanged},
        {"commented out without a blank", fov, {"//seta cg_fov 120"}, unchanged},
        {"another command before it", fov, {"bind x quit seta cg_fov 110"}, unchanged},
        {"seta glued to the name", fov, {"setacg_fov 110"}, unchanged},
        {"setu sets the cvar as set does", fov, {"setu cg_fov 110"}, "110,000"},
        {"and so does sets", fov, {"SETS cg_fov 110"}, "110,000"},
        {"another keyword starting with set", fov, {"setenv cg_fov 110"}, unchanged},
        {"a quoted name is the same name", fov, {"seta \"cg_fov\" 110"}, "110,000"},
        {"and a quoted command too", fov, {"\"seta\" cg_fov 110"}, "110,000"},
        {"the cvar's name as the command sets it", fov, {"cg_fov 110"}, "110,000"},
        {"in any case, quoted or after other commands",
         fov,
         {"CG_FOV \"100\"", "echo x; Cg_Fov 105"},
         "105,000"},
        {"the name alone as the command shows it", fov, {"cg_fov 90", "cg_fov"}, "90,000"},
        {"a block comment hides what it holds",
         fov,
         {"seta cg_fov 90", "/* old", "seta cg_fov \"3\"", "*/"},
         "90,000"},
        {"and the commands after it run", fov, {"/* a */ seta cg_fov 95"}, "95,000"},
        {"a block comment ends the command it is in",
         fov,
         {"seta cg_fov 90", "seta cg_fov /* x */ 80"},
         "90,000"},
        {"a command before it on its line runs", fov, {"seta cg_fov 85 /* note"}, "85,000"},
        {"a block comment left open runs to the end",
         fov,
         {"seta cg_fov 90", "/*", "seta cg_fov 80"},
         "90,000"},
        {"line comments and semicolons inside it end nothing",
         fov,
         {"/* // ; seta cg_fov 1", "*/ seta cg_fov 70"},
         "70,000"},
        {"a line comment hides a block comment's start",
         fov,
         {"// /*", "seta cg_fov 75"},
         "75,000"},
        {"inside quotes it is no comment",
         fov,
         {"seta cl_motd \"/*\"", "seta cg_fov 65"},
         "65,000"},
        {"a quote inside it hides its end from the buffer, not from the tokens",
         fov,
         {"/* don't \" */", "seta cg_fov 60", "\" */"},
         "60,000"},
        {"\"/*/\" opens and closes one", fov, {"/*/ seta cg_fov 50"}, "50,000"},
        {"control characters are blanks", fov, {"seta\fcg_fov\v45"}, "45,000"},
        {"the name alone shows the cvar and sets nothing", fov, {"seta cg_fov"}, unchanged},
        {"the name and blanks alone", fov, {"seta cg_fov \t "}, unchanged},
        {"a longer name whose rest is no number", fov, {"seta cg_fovzoom 22"}, unchanged},
        {"a longer name whose rest would be a number",
         "r_gamma",
         {"seta r_gamma2 \"1.5\""},
         unchanged},
        {"a comment after a quoted value", fov, {"seta cg_fov \"110\" // wide"}, "110,000"},
        {"a comment right after a bare value", fov, {"seta cg_fov 110// wide"}, "110,000"},
        {"a comment right after the name", fov, {"seta cg_fov// 110"}, unchanged},
        {"the commands of a line run in turn", fov, {"seta cg_fov 90; seta cg_fov 100"}, "100,000"},
        {"a command after one of another cvar",
         fov,
         {"bind x \"quit\";seta cg_fov 95 ;echo done"},
         "95,000"},
        {"a semicolon ends a bare value", fov, {"seta cg_fov 90;echo 5"}, "90,000"},
        {"a semicolon inside quotes ends nothing",
         fov,
         {"echo \"a; seta cg_fov 90\"; seta cg_fov 80"},
         "80,000"},
        {"a quoted semicolon of another command", fov, {"echo \";\" ; seta cg_fov 70"}, "70,000"},
        {"a comment ends the line's commands",
         fov,
         {"seta cg_fov 90 // ; seta cg_fov 80"},
         "90,000"},
        {"slashes inside quotes are no comment",
         fov,
         {"seta cl_motd \"a // b\"; seta cg_fov 85"},
         "85,000"},
        {"slashes inside the value's quotes", fov, {"seta cg_fov \"90 // x\""}, unchanged},
        {"an unterminated quote runs to the line's end", fov, {"seta cg_fov \"110"}, "110,000"},
        {"and takes a semicolon with it", fov, {"seta cg_fov \"110; seta cg_fov 90"}, unchanged},
        {"an unterminated quote of an earlier command",
         fov,
         {"echo \"x; seta cg_fov 90"},
         unchanged},
        {"a quote ends a bare value", fov, {"seta cg_fov 75\"x\""}, "75,000"},
        {"a quote ends the name", fov, {"seta cg_fov\"85\""}, "85,000"},
        {"only the first token is the value", fov, {"seta cg_fov 90 100"}, "90,000"},
        {"blanks inside the quotes vanish", fov, {"seta cg_fov \" 1 1 0 \""}, "110,000"},
        {"an empty quoted value", fov, {"seta cg_fov \"\""}, unchanged},
        {"two points", fov, {"seta cg_fov 1.2.3"}, unchanged},
        {"a comma as decimal point", fov, {"seta cg_fov 2,5"}, "2,500"},
        {"a point and a comma", fov, {"seta cg_fov 1,2.5"}, unchanged},
        {"a sign and a bare fraction", fov, {"seta cg_fov -.5"}, "-0,500"},
        {"an exponent", fov, {"seta cg_fov 1.5e3"}, "1 500,000"},
        {"a negative exponent", fov, {"seta cg_fov 25E-1"}, "2,500"},
        {"an exponent without digits", fov, {"seta cg_fov 1e"}, unchanged},
        {"more decimals round half away from zero", fov, {"seta cg_fov 0.0015"}, "0,002"},
        {"and so do negative ones", fov, {"seta cg_fov -0.0015"}, "-0,002"},
        {"just below a half", fov, {"seta cg_fov 1.2344999"}, "1,234"},
        {"rounding carries into the integer", fov, {"seta cg_fov 9.9995"}, "10,000"},
        {"rounding to zero drops the sign", fov, {"seta cg_fov -0.0004"}, "0,000"},
        {"beyond the Thousandths range", fov, {"seta cg_fov 5000000"}, "5 000 000,000"},
        {"far beyond it", fov, {"seta cg_fov -1e12"}, "-1 000 000 000 000,000"},
        {"beyond any double", fov, {"seta cg_fov 1e400"}, unchanged},
        {"a tiny number", fov, {"seta cg_fov 1e-400000"}, "0,000"},
        {"the later line wins", fov, {"seta cg_fov 90", "seta cg_fov 100"}, "100,000"},
        {"whether set or seta", fov, {"seta cg_fov 90", "set cg_fov 100"}, "100,000"},
        {"a later line without a number leaves the earlier value",
         fov,
         {"seta cg_fov 90", "seta cg_fov wide"},
         "90,000"},
        {"a later commented-out line leaves it too",
         fov,
         {"seta cg_fov 90", "//seta cg_fov 120"},
         "90,000"},
        {"no line for the cvar", fov, {"seta sensitivity 3", "", "bind x quit"}, unchanged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOne(c.cvar, c.lines), c.shown) << c.name;
}

TEST(CvarConfigReading, ShowsWhatTheGameEndsWithAfterRunningAHandWrittenConfig) {
    const QStringList lines = {
        "seta com_maxfps \"125\" // fps", "SETA CG_FOV 110",      "set r_gamma \"1.2\"",
        "  seta r_gamma \"1.4\"",         "seta  cg_fov \"100\"", "//seta cg_fov 120",
        "seta r_gamma2 \"1.5\""};
    // cg_fov is set to 110 and then to 100, and the 120 is commented out; r_gamma goes from 1.2 to
    // 1.4. If names matched by their start alone, the r_gamma2 line would turn the r_gamma row
    // into 1,500.
    const QList<std::optional<QString>> expected = {"125,000", "100,000", "1,400", "1,500"};
    EXPECT_EQ(readCvarValues(configOf(lines), {"com_maxfps", "cg_fov", "r_gamma", "r_gamma2"},
                             commaAndSpace),
              expected);
}

TEST(CvarConfigReading, ShowsValuesWithThePagesSeparatorsAndMatchesEveryRowOfALine) {
    EXPECT_EQ(readOne("cg_fov", {"seta cg_fov 1234.5"}, pointAndComma), "1,234.500");
    // Two rows may name one cvar in different case, and both get the value. The row between them
    // keeps an empty entry, so that positions still match the names.
    const QStringList names = {"Sensitivity", "cg_fov", "SENSITIVITY"};
    const QList<std::optional<QString>> expected = {"2,500", unchanged, "2,500"};
    EXPECT_EQ(readCvarValues(configOf({"seta sensitivity \"2.5\""}), names, commaAndSpace),
              expected);
}

// In UTF-8 each of these letters is two bytes outside ASCII, and the game takes such bytes for
// blanks. Before cho the letter vanishes and the command sets cho, not the row's cvar; after
// sensitivity it only ends the name, and 3 is the value. Inside quotes it is kept, so the value is
// no number, whereas plain spaces there would be dropped.
TEST(CvarConfigReading, ALetterOutsideAsciiIsABlankAsInTheGame) {
    EXPECT_EQ(readOne(QStringLiteral(u"\u00C9cho"), {QStringLiteral(u"SETA \u00C9cho 1")}),
              unchanged);
    EXPECT_EQ(readOne("sensitivity", {QStringLiteral(u"seta sensitivity\u00E9 3")}), "3,000");
    EXPECT_EQ(readOne("sensitivity", {QStringLiteral(u"seta\u00A0sensitivity 4\u00A0x")}), "4,000");
    EXPECT_EQ(readOne("cg_fov", {QStringLiteral(u"seta cg_fov \"1\u00E90\"")}), unchanged)
        << "inside quotes it is a letter of the value";
}

TEST(CvarConfigReading, AMissingFileOrAFolderChangesNoRow) {
    GameFolder game;
    // A folder under the config's own name counts as no file, not as an error.
    game.makeFolder(QStringLiteral("mod/") + CvarConfigFileName);
    // Two empty entries, one for each name asked for.
    const QList<std::optional<QString>> nothing(2);
    EXPECT_EQ(readCvarConfig(game.pathOf("none.cfg"), {"a", "b"}, commaAndSpace), nothing);
    EXPECT_EQ(readCvarConfig(game.pathOf("mod/") + CvarConfigFileName, {"a", "b"}, commaAndSpace),
              nothing);
}

TEST(CvarConfigReading, AFileThatCannotBeReadStopsTheLoad) {
    GameFolder game;
    const QString path = game.pathOf(CvarConfigFileName);
    // The pipe exists but is no regular file, so this is not the missing-file case above. Nothing
    // writes to it, and a reader that opened it in the ordinary blocking way would hang the test.
    // Without the pipe there would be no file at all and no error to expect, hence the assert.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_THROW(readCvarConfig(path, {"a"}, commaAndSpace), Error);
}

TEST(CvarConfigReading, ReadsMarkedEncodingsAndEveryLineEnd) {
    GameFolder game;
    // UTF-16 LE with its mark: two bytes of mark, then 26 letters of two bytes, nine for each of
    // the first two lines with its break and eight for the last. The length is given because the
    // text holds NUL bytes, and the digits are written in hex because a digit straight after \0
    // would join the octal escape. The lines end in CR, in LF and at the end of the file.
    const QString path = game.write(
        "a.cfg", QByteArray("\xFF\xFE"
                            "s\0e\0t\0a\0 \0a\0 \0\x31\0\r\0s\0e\0t\0a\0 \0b\0 \0\x32\0\n\0"
                            "s\0e\0t\0a\0 \0c\0 \0\x33\0",
                            2 + 2 * 26));
    const QList<std::optional<QString>> expected = {"1,000", "2,000", "3,000"};
    EXPECT_EQ(readCvarConfig(path, {"a", "b", "c"}, commaAndSpace), expected);
}

TEST(CvarConfigReading, StopsWhereTheGameStopsReading) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> shown;
    };
    // 14 bytes up to the opening quote, 1,100 letters and the closing quote make 1,115. The cut
    // after 1,023 falls inside the quotes and one more byte is lost, which leaves 90 letters and
    // the closing quote as a new command. That quote now opens a string and swallows the setting
    // put after it.
    const QByteArray longQuote = "seta cl_motd \"" + QByteArray(1100, 'x') + "\"";
    // The 17 bytes of "seta cg_fov 90 //" are filled up with slashes to 1,023, so the 9 is the
    // byte lost and "seta cg_fov 80" starts a command of its own. Bytes holding a NUL are given
    // with their length, since a plain literal would end there.
    const Case cases[] = {
        {"a NUL ends the text", QByteArray("seta cg_fov 90\r\n\0seta cg_fov 80\r\n", 34), "90,000"},
        {"a UTF-8 mark is no part of the first command", "\xEF\xBB\xBFseta cg_fov 85", "85,000"},
        {"a command is cut after 1,023 bytes, and its rest runs as another",
         longQuote + "; seta cg_fov 90", unchanged},
        {"the byte after the cut is lost and the rest runs on its own, out of the comment",
         "seta cg_fov 90 //" + QByteArray(1023 - 17, '/') + "9seta cg_fov 80", "80,000"},
        {"UTF-16 without a mark ends at its first NUL byte",
         QByteArray("s\0e\0t\0a\0 \0x\0 \0\x31\0", 16), unchanged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readCvarValues(ConfigText(c.bytes), {"cg_fov"}, commaAndSpace).value(0), c.shown)
            << c.name;
}

TEST(CvarConfigReading, ReadsWindows1252FilesWithCrLfAndLfEnds) {
    GameFolder game;
    // The bytes above 127 do not form valid UTF-8 here. The first cg_fov is commented out, the
    // second gives 90, and the last, on a line without a break, gives 95.
    const QString path =
        game.write(CvarConfigFileName, "// caf\xE9 \x80; seta cg_fov 1\r\n"
                                       "seta cg_fov 90\n"
                                       "\tset sensitivity \"2.5\" // \xAB fast \xBB\r\n"
                                       "seta cl_motd \"\xE9t\xE9\"; seta cg_fov \"95\"");
    const QList<std::optional<QString>> expected = {"95,000", "2,500"};
    EXPECT_EQ(readCvarConfig(path, {"cg_fov", "sensitivity"}, commaAndSpace), expected);
}

TEST(CvarConfigReading, ASavedFileGivesBackEveryValue) {
    constexpr Thousandths lowest = std::numeric_limits<Thousandths>::min();
    constexpr Thousandths highest = std::numeric_limits<Thousandths>::max();
    // 12340 stands for 12.34 and -1234500 for -1234.5. The ends of the range and the smallest step
    // on either side of zero have to survive the way through text.
    const Thousandths values[] = {lowest, -1234500, -1, 0, 1, 500, 1000, 12340, 100000, highest};
    for (const ValueTextFormat& format : {commaAndSpace, pointAndComma}) {
        GameFolder game;
        // Cvar3 already has a line, so its new value, 0, is written in place while the other nine
        // are appended. Reading back thus covers both ways of writing.
        const QString path = game.write(CvarConfigFileName, "// mine\r\nSeta Cvar3 \"7\" // x\r\n");
        CvarRows rows;
        QStringList names;
        for (Thousandths value : values) {
            // The size is taken before the append, so the names run from Cvar0 to Cvar9.
            names.append(QStringLiteral("Cvar%1").arg(names.size()));
            rows.append({names.back(), ThousandthsToText(value, format)});
        }
        saveCvarConfig(path, rows, format);
        const QList<std::optional<QString>> read = readCvarConfig(path, names, format);
        // Stops here if the list is shorter, before read[i] could run past its end.
        ASSERT_EQ(read.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(read[i], rows[i].value) << names[i].toStdString();
    }
}

TEST(CvarConfigReading, AConfigPastWhatTheGameRunsIsRefusedWithItsSize) {
    struct Case {
        qint64 size;
        bool read;
    };
    const Case cases[] = {{CvarConfigLimit - 1, true},
                          {CvarConfigLimit, true},
                          {CvarConfigLimit + 1, false},
                          {qint64(200) * 1024 * 1024, false}};
    for (const Case& c : cases) {
        GameFolder game;
        // The setting last, where a reader that stops early would miss it.
        const QByteArray setting = "seta a 7\r\n";
        // At most one byte over the limit is built in memory; the 200 MiB case gets the rest from
        // the resize below. The ten bytes of the setting are taken off the blanks, so that both
        // together come to the size wanted.
        QByteArray bytes(qsizetype(std::min<qint64>(c.size, CvarConfigLimit + 1)) - setting.size(),
                         ' ');
        bytes += setting;
        const QString path = game.write(CvarConfigFileName, bytes);
        if (c.size > bytes.size()) {
            ASSERT_TRUE(QFile::resize(path, c.size));
        }
        // Both ways out are checked against c.read: a value where an error is due fails inside the
        // try, an error where a value is due fails in the handler.
        try {
            EXPECT_EQ(readCvarConfig(path, {"a"}, commaAndSpace),
                      QList({std::optional<QString>("7,000")}))
                << c.size;
            EXPECT_TRUE(c.read) << c.size;
        } catch (const TextFile::TooLargeError& e) {
            EXPECT_FALSE(c.read) << c.size;
            // The size of the whole file, 209,715,200 in the last case, and not the amount read
            // before giving up.
            EXPECT_EQ(e.size(), c.size);
            EXPECT_EQ(e.limit(), CvarConfigLimit);
        }
    }
}

} // namespace

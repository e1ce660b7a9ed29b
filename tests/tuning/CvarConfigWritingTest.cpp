/*
 * Checks editCvarConfig, which turns config bytes and the page's rows into new bytes, and
 * saveCvarConfig, which does this to a file. Values go into the commands that already set a cvar,
 * cvars without such a command are appended, and the other bytes stay; an edit that cannot keep to
 * this is refused and the old file is left alone. Tables compare exact lines or bytes. Generated
 * configs are run through EngineCommandBuffer before and after the edit instead, and its result is
 * the reference for the reader and the writer alike.
 */
#include "tuning/CvarConfigWriting.h"

#include "EngineCommandBuffer.h"
#include "base/Error.h"
#include "support/GameFolder.h"
#include "tuning/ConfigText.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigReading.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <sys/stat.h>

namespace {

// Rows hold text as the page shows it, while the file gets a decimal point and no trailing zeros:
// "2,500" is written as "2.5" and "110,000" as "110".
const ValueTextFormat commaAndSpace{QStringLiteral(","), QStringLiteral(" ")};

// Gives the message of the Error that a save throws, or an empty string when the save is made.
// Other exceptions pass through and fail the test.
QString saveError(const QString& path, const CvarRows& rows) {
    try {
        saveCvarConfig(path, rows, commaAndSpace);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

// The file these lines make, each ended with CR LF.
QByteArray configBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// The lines of a file whose every line ends in CR LF.
QStringList linesOf(const QByteArray& bytes) {
    // Text that ends in a break leaves an empty last piece, which is dropped below. An empty file
    // gives just that one piece and so no lines.
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.back().isEmpty()) << "the last line ends in CR LF";
    lines.removeLast();
    return lines;
}

// Edits in memory and gives the lines that result. A refused edit is recorded as a failure and
// given as no lines, so the empty optional is not read.
QStringList editedLines(const QStringList& before, const CvarRows& rows) {
    const std::optional<CvarConfigEdit> edit =
        editCvarConfig(configBytes(before), rows, commaAndSpace);
    EXPECT_TRUE(edit.has_value());
    return edit ? linesOf(edit->bytes) : QStringList();
}

// The order counts, since missing cvars are appended in the order of the rows. Appended names are
// written in lower case, cg_Fov as cg_fov, while a name already in the file keeps its letters.
const CvarRows twoRows = {{QStringLiteral("cg_Fov"), QStringLiteral("110,000")},
                          {QStringLiteral("sensitivity"), QStringLiteral("2,500")}};

TEST(CvarConfigWriting, GivesEachSettingCommandTheValueInPlaceAndAppendsTheRest) {
    struct Case {
        const char* name;
        QStringList before;
        CvarRows rows;
        // The whole file, so a change to a line that should stay fails the case too.
        QStringList after;
    };
    const CvarRow fov{QStringLiteral("cg_Fov"), QStringLiteral("110,000")};
    const Case cases[] = {
        {"no lines: one line per row in table order",
         {},
         twoRows,
         {"seta cg_fov \"110\"", "seta sensitivity \"2.5\""}},
        {"the page's own form gets the new value between its quotes",
         {"seta cg_fov \"90\"", "seta sensitivity \"3\""},
         twoRows,
         {"seta cg_fov \"110\"", "seta sensitivity \"2.5\""}},
        {"capitals and comments stay",
         {"SETA CG_FOV \"90\"", "Seta Sensitivity \"3\" // Mouse"},
         twoRows,
         {"SETA CG_FOV \"110\"", "Seta Sensitivity \"2.5\" // Mouse"}},
        {"set, two spaces and tabs set the cvar too",
         {"set cg_fov \"90\"", "seta  cg_fov \"90\"", "seta\tcg_fov \"90\"",
          "seta cg_fov\t\"90\"\t"},
         {fov},
         {"set cg_fov \"110\"", "seta  cg_fov \"110\"", "seta\tcg_fov \"110\"",
          "seta cg_fov\t\"110\"\t"}},
        {"so do setu, sets, a quoted name and the cvar's name as the command",
         {"setu cg_fov 90", "SETS cg_fov 90", "seta \"CG_FOV\" 90", "cg_fov 90 // mine",
          "\"cg_fov\" \"90\""},
         {fov},
         {"setu cg_fov \"110\"", "SETS cg_fov \"110\"", "seta \"CG_FOV\" \"110\"",
          "cg_fov \"110\" // mine", "\"cg_fov\" \"110\""}},
        {"the name alone as the command sets nothing",
         {"cg_fov", "setenv cg_fov 90"},
         {fov},
         {"cg_fov", "setenv cg_fov 90", "seta cg_fov \"110\""}},
        {"a cvar set only inside a block comment is appended, the comment kept",
         {"/* old", "seta cg_fov \"3\"", "*/", "seta r_gamma 1 /* seta cg_fov 4 */"},
         {fov},
         {"/* old", "seta cg_fov \"3\"", "*/", "seta r_gamma 1 /* seta cg_fov 4 */",
          "seta cg_fov \"110\""}},
        {"a command after a block comment gets the value",
         {"/* a */ seta cg_fov 90 /* b */", "seta cg_fov 80/*c*/;"},
         {fov},
         {"/* a */ seta cg_fov \"110\" /* b */", "seta cg_fov \"110\"/*c*/;"}},
        {"after a block comment left open, it is closed before the lines appended",
         {"seta cg_fov 90", "/* old settings"},
         twoRows,
         {"seta cg_fov \"110\"", "/* old settings", "*/", "seta sensitivity \"2.5\""}},
        {"and an odd quote inside it is matched first",
         {"/* it's \"quoted"},
         {fov},
         {"/* it's \"quoted", "\"*/", "seta cg_fov \"110\""}},
        {"a longer name sharing the start sets another cvar",
         {"seta cg_fovzoom \"22.5\""},
         {fov},
         {"seta cg_fovzoom \"22.5\"", "seta cg_fov \"110\""}},
        {"every setting line gets the value; a bare one gets quotes",
         {"seta cg_fov \"90\"", "bind x quit", "seta cg_fov 80"},
         {fov},
         {"seta cg_fov \"110\"", "bind x quit", "seta cg_fov \"110\""}},
        {"indentation stays and nothing is appended",
         {"  seta cg_fov \"90\"", "\tSeta CG_FOV 90 // x"},
         {fov},
         {"  seta cg_fov \"110\"", "\tSeta CG_FOV \"110\" // x"}},
        {"a commented-out line stays as it is and the cvar is appended",
         {"// seta cg_fov \"90\"", "//seta cg_fov 90", "seta cg_fov // 90"},
         {fov},
         {"// seta cg_fov \"90\"", "//seta cg_fov 90", "seta cg_fov // 90", "seta cg_fov \"110\""}},
        {"each command of a line, and nothing else of it",
         {"seta cg_fov 90;seta sensitivity 3 ; bind x \"seta cg_fov 1\" ;set CG_FOV \"\"// x"},
         twoRows,
         {"seta cg_fov \"110\";seta sensitivity \"2.5\" ; bind x \"seta cg_fov 1\" ;set CG_FOV "
          "\"110\"// x"}},
        {"quotes holding a semicolon or slashes are no break",
         {"seta cl_motd \"a; seta cg_fov 1 // b\"; seta cg_fov \"9 0\" // ; seta cg_fov 1"},
         {fov},
         {"seta cl_motd \"a; seta cg_fov 1 // b\"; seta cg_fov \"110\" // ; seta cg_fov 1"}},
        {"a quote left open stays open, so the quotes after it pair as before",
         {"seta cg_fov \"90; seta sensitivity 3"},
         twoRows,
         {"seta cg_fov \"110", "seta sensitivity \"2.5\""}},
        {"the value's tokens change, all of them, as the game stores them all",
         {"seta cg_fov 90\"x\" 7", "seta cg_fov 90 100 ", "seta cg_fov\"90\"//x"},
         {fov},
         {"seta cg_fov \"110\"", "seta cg_fov \"110\" ", "seta cg_fov\"110\"//x"}},
        {"other lines keep their letters and spacing",
         {"", "// My Config", "  bind MOUSE1 +attack  ", "seta Name \"Ranger\""},
         {fov},
         {"", "// My Config", "  bind MOUSE1 +attack  ", "seta Name \"Ranger\"",
          "seta cg_fov \"110\""}},
        {"rows equal but for case share one line and the later value wins",
         {},
         {{QStringLiteral("R_Gamma"), QStringLiteral("1,200")},
          {QStringLiteral("r_gamma"), QStringLiteral("1,500")}},
         {"seta r_gamma \"1.5\""}},
        {"and so do their existing lines",
         {"seta R_GAMMA 1"},
         {{QStringLiteral("R_Gamma"), QStringLiteral("1,200")},
          {QStringLiteral("r_gamma"), QStringLiteral("1,500")}},
         {"seta R_GAMMA \"1.5\""}},
        {"a row without a value writes nothing",
         {"seta cg_fov 90 // mine", "seta sensitivity \"3\""},
         {{QStringLiteral("cg_fov"), QString()},
          {QStringLiteral("sensitivity"), QString()},
          {QStringLiteral("r_gamma"), QString()}},
         {"seta cg_fov 90 // mine", "seta sensitivity \"3\""}},
        {"and does not hide the value of another row of its cvar",
         {"seta cg_fov 90"},
         {fov, {QStringLiteral("CG_FOV"), QString()}},
         {"seta cg_fov \"110\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editedLines(c.before, c.rows), c.after) << c.name;
}

// A config written by hand, and the page's rows for it as Load fills them: what the game ends with,
// and the minimum for a cvar that no line sets.
const QByteArray handWritten = "// my settings \xE9\x80\r\n"
                               "seta com_maxfps \"125\" // fps\r\n"
                               "SETA CG_FOV 110\r\n"
                               "set r_gamma \"1.2\"\r\n"
                               "  seta r_gamma \"1.4\"\r\n"
                               "seta  cg_fov \"100\"\r\n"
                               "//seta cg_fov 120\r\n"
                               "seta r_gamma2 \"1.5\"\r\n"
                               "bind mouse1 \"+attack; seta cg_fov 1\"\r\n"
                               "\tseta sensitivity 2.25;echo ok // seta sensitivity 9\r\n"
                               "\r\n";
// r_gamma2 is left out, so its line has to come through untouched; cg_drawfps is asked for
// although no line sets it.
const QStringList handWrittenCvars = {"com_maxfps", "cg_fov", "r_gamma", "sensitivity",
                                      "cg_drawfps"};
// By position for the cvars above. cg_fov is 100 because that line runs after the one with 110;
// the last entry does not come from the file.
const QStringList handWrittenShown = {"125,000", "100,000", "1,400", "2,250", "1,000"};

// Pairs names and values by position, so values needs an entry for every name.
CvarRows rowsOf(const QStringList& names, const QStringList& values) {
    CvarRows rows;
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.append({names[i], values[i]});
    return rows;
}

TEST(CvarConfigWriting, SavingWhatWasReadKeepsTheGamesValuesAndEveryOtherByte) {
    GameFolder game;
    const QString path = game.write(CvarConfigFileName, handWritten);
    QStringList shown = handWrittenShown;
    const QList<std::optional<QString>> read =
        readCvarConfig(path, handWrittenCvars, commaAndSpace);
    // An empty entry leaves its row alone, which is how cg_drawfps keeps its 1,000.
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read[i])
            shown[i] = *read[i];
    ASSERT_EQ(shown, handWrittenShown);

    // Each command that sets a cvar gets the final value, so the 110 becomes "100" and the 1.2
    // becomes "1.4". The game ends with the same values as before, because the last command had
    // already decided them.
    saveCvarConfig(path, rowsOf(handWrittenCvars, shown), commaAndSpace);
    EXPECT_EQ(fileBytes(path),
              QByteArray("// my settings \xE9\x80\r\n"
                         "seta com_maxfps \"125\" // fps\r\n"
                         "SETA CG_FOV \"100\"\r\n"
                         "set r_gamma \"1.4\"\r\n"
                         "  seta r_gamma \"1.4\"\r\n"
                         "seta  cg_fov \"100\"\r\n"
                         "//seta cg_fov 120\r\n"
                         "seta r_gamma2 \"1.5\"\r\n"
                         "bind mouse1 \"+attack; seta cg_fov 1\"\r\n"
                         "\tseta sensitivity \"2.25\";echo ok // seta sensitivity 9\r\n"
                         "\r\n"
                         "seta cg_drawfps \"1\"\r\n"));
    const QList<std::optional<QString>> again =
        readCvarConfig(path, handWrittenCvars, commaAndSpace);
    // Now every entry has to hold a value, cg_drawfps as well, since the save appended a line for
    // it.
    EXPECT_EQ(QList<std::optional<QString>>(shown.cbegin(), shown.cend()), again);
}

TEST(CvarConfigWriting, AnEditedValueChangesOnlyInTheLinesThatSetItsCvar) {
    GameFolder game;
    const QString path = game.write(CvarConfigFileName, handWritten);
    QStringList shown = handWrittenShown;
    // Index 1 is cg_fov. Both commands that set it get 105, while the commented-out 120 and the
    // text inside the bind quotes do not set it and stay.
    shown[1] = QStringLiteral("105,000");
    saveCvarConfig(path, rowsOf(handWrittenCvars, shown), commaAndSpace);
    EXPECT_EQ(fileBytes(path),
              QByteArray("// my settings \xE9\x80\r\n"
                         "seta com_maxfps \"125\" // fps\r\n"
                         "SETA CG_FOV \"105\"\r\n"
                         "set r_gamma \"1.4\"\r\n"
                         "  seta r_gamma \"1.4\"\r\n"
                         "seta  cg_fov \"105\"\r\n"
                         "//seta cg_fov 120\r\n"
                         "seta r_gamma2 \"1.5\"\r\n"
                         "bind mouse1 \"+attack; seta cg_fov 1\"\r\n"
                         "\tseta sensitivity \"2.25\";echo ok // seta sensitivity 9\r\n"
                         "\r\n"
                         "seta cg_drawfps \"1\"\r\n"));
    const QList<std::optional<QString>> read =
        readCvarConfig(path, handWrittenCvars, commaAndSpace);
    EXPECT_EQ(QList<std::optional<QString>>(shown.cbegin(), shown.cend()), read);
}

// Config texts pieced together from what makes the game's cutting and tokens differ, from a fixed
// seed.
std::string scrambledConfig(std::mt19937& random) {
    // Takes the remainder by the table's length, so tables of different lengths work. The
    // generator is held by reference, and each pick moves it on for the next.
    const auto pick = [&random](const auto& pieces) {
        return std::string(pieces[random() % std::size(pieces)]);
    };
    // Besides words that set a cvar there are some that do not, like echo, and pieces that change
    // how the rest is read: a loose quote and the start of a block comment.
    static const char* const keywords[] = {"seta",   "SET",  "set",  "echo", "\tseta", " set",
                                           "seta\"", "setu", "Sets", "x",    "\"x\"",  "/*"};
    // x is the cvar the test writes. xx catches a match by the start of a name, and y a change to
    // a cvar that has no row.
    static const char* const names[] = {"x", "X", "y", "xx", "x\"", "\"x\"", "/*x", "x*/"};
    // The empty piece glues a word to the next one. E9 and C3 A9 are the same letter in
    // Windows-1252 and in UTF-8, and the game takes the bytes of both for blanks.
    static const char* const blanks[] = {" ", "\t", "", "  ", "\f", "\xE9", "\xC3\xA9"};
    // Closed and open quotes, semicolons, slashes and comment marks, inside quotes and outside:
    // each can move the place where a value or its command ends.
    static const char* const values[] = {
        "1",  "2.5", "\"3\"", "\"4 4\"", "\"5",  "6\"z", "\"7;seta y 8\"",
        "\"", "",    "//9",   "1//",     "\"\"", "x;",   "\"//\"",
        ";",  "/*",  "*/",    "9/*"};
    // What may follow the value: more tokens, or marks that open or close something for the text
    // after them. The empty piece is listed twice and so comes up twice as often as any other.
    static const char* const rests[] = {"",    "",  " 5", "\"q\"",      " \"r;seta y 2",
                                        " \"", "/", "*/", " /* y 3 */", "\r\n*/"};
    // Not all of these part two commands: after " // " the next one is commented out, and a lone
    // slash can join another into a comment mark.
    static const char* const breaks[] = {";",  " ; ", " // ", ";//",  "\";",    "/",     "\r\n",
                                         "\n", "\r",  " /* ", " */ ", "\n/*\n", "*/\r\n"};
    std::string text;
    // None to five commands, so empty configs come up too.
    const unsigned commands = random() % 6;
    for (unsigned c = 0; c < commands; ++c) {
        if (c > 0)
            text += pick(breaks);
        text +=
            pick(keywords) + pick(blanks) + pick(names) + pick(blanks) + pick(values) + pick(rests);
    }
    // Roughly half the texts get no final line break, where an appended line first needs one.
    if (random() % 2)
        text += "\r\n";
    return text;
}

// What the page shows for a cvar that the engine set with these values, in turn: the number of
// each value's first token.
std::optional<QString> shownFor(const std::vector<EngineCommandBuffer::Value>& values) {
    // Stays empty when none of the values is a number. Otherwise the last number counts: a 5
    // followed by a value such as "//" still shows "5,000".
    std::optional<QString> shown;
    for (const EngineCommandBuffer::Value& value : values) {
        // Puts the first token back in quotes, so that blanks, semicolons or slashes in it do not
        // split it. front() needs at least one token in the value.
        const QByteArray line = "seta v \"" + QByteArray::fromStdString(value.front()) + '"';
        // The reader itself turns the token into a number, so the test below compares which
        // commands set a cvar and with what, not how numbers are parsed.
        if (std::optional<QString> value =
                readCvarValues(ConfigText(line), {"v"}, commaAndSpace).value(0))
            shown = value;
    }
    return shown;
}

// Each round holds the reader to what the engine makes of a text, then writes 7 into x and runs
// the engine again: x must end as 7 and every other cvar be set just as before.
TEST(CvarConfigReadingAndWriting, AgreeWithTheEnginesCommandBufferOnAnyText) {
    // With a fixed seed the same build makes the same texts on each run, so a failing one comes
    // back.
    std::mt19937 random(20261217);
    const CvarRows rows = {{QStringLiteral("x"), QStringLiteral("7,000")}};
    const QStringList names = {"x", "y", "xx"};
    // Both engine runs of a round get these same names, so a difference between them comes from
    // the text alone.
    const std::set<std::string> existing = {"x", "y", "xx"};
    int appended = 0;
    int refused = 0;
    for (int round = 0; round < 5000; ++round) {
        const std::string text = scrambledConfig(random);
        const QByteArray before = QByteArray::fromStdString(text);
        // Holds, for each cvar that was set, the values it got in turn; a cvar that no command set
        // has no entry.
        const auto engineBefore = EngineCommandBuffer::run(text, existing);
        const QList<std::optional<QString>> read =
            readCvarValues(ConfigText(before), names, commaAndSpace);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto set = engineBefore.find(names[i].toStdString());
            EXPECT_EQ(read[i], set == engineBefore.end() ? std::nullopt : shownFor(set->second))
                << names[i].toStdString() << " in " << text;
        }

        // Refused only where no value in place keeps the game's reading of the rest: a quote left
        // open around a block comment's end.
        const std::optional<CvarConfigEdit> edit = editCvarConfig(before, rows, commaAndSpace);
        // The reader has been checked on this text by now; only the checks of the edited text are
        // skipped.
        if (!edit) {
            ++refused;
            continue;
        }
        const std::string after = edit->bytes.toStdString();
        auto engineAfter = EngineCommandBuffer::run(after, existing);
        // Asserts because operator[] below would otherwise add an empty list, and back() on that
        // is undefined.
        ASSERT_TRUE(engineAfter.count("x")) << after;
        // The full token list is compared, so an old second token left behind the 7 would fail.
        EXPECT_EQ(engineAfter["x"].back(), EngineCommandBuffer::Value{"7"}) << after;
        // A copy, since engineBefore is asked about x again further down. With x taken out of both
        // maps, the others must have received the same values in the same order.
        auto othersBefore = engineBefore;
        othersBefore.erase("x");
        engineAfter.erase("x");
        EXPECT_EQ(engineAfter, othersBefore) << text << "\n--- became ---\n" << after;
        if (!engineBefore.count("x"))
            ++appended;
        // Editing the result again must give the same bytes, or the file would change with each
        // save.
        EXPECT_EQ(editCvarConfig(edit->bytes, rows, commaAndSpace)->bytes, edit->bytes) << text;
    }
    // These bounds keep the rounds meaningful: they fail if hardly any text needs an appended
    // line, or if one text in a hundred is refused.
    EXPECT_GT(appended, 100) << "the texts also hold cases without a command that sets x";
    EXPECT_LT(refused, 50) << "of 5000";
    std::printf("generated configs: %d of 5000 had no command setting x, %d saves refused\n",
                appended, refused);
}

TEST(CvarConfigWriting, KeepsEveryByteOutsideTheValuesItWritesWhateverTheEncoding) {
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    // Writes each code unit as two bytes: U+00E9 becomes E9 00 in little endian and 00 E9 in big
    // endian. It adds no mark, so the cases put one in front themselves.
    const auto utf16 = [](const QString& text, bool littleEndian) {
        QByteArray bytes;
        for (QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes += littleEndian ? low : high;
            bytes += littleEndian ? high : low;
        }
        return bytes;
    };
    const QString cyrillic =
        QStringLiteral(u"// \u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0438\n");
    // The NUL is made by count, since a literal would end at it. FF occurs in no valid UTF-8, so
    // this tail would change if it were decoded and encoded again instead of copied.
    const QByteArray nulAndAfter = QByteArray(1, '\0') + "seta sensitivity 1\xFF";
    // Appended lines end in CR LF even where the file uses LF, and a last line without a break
    // gets CR LF first. After a UTF-16 mark the added text is UTF-16 as well. Without a mark the
    // game's text ends at the NUL behind the s, so the new lines go in there; sliced(1) is the old
    // text without the s that already stands in front.
    const Case cases[] = {
        {"UTF-8 text in other lines", cyrillic.toUtf8() + "seta cg_fov 90\n",
         cyrillic.toUtf8() + "seta cg_fov \"110\"\nseta sensitivity \"2.5\"\r\n"},
        {"LF ends and no break after the last line", "seta cg_fov 90\nbind x \"echo \xC3\xA9\"",
         "seta cg_fov \"110\"\nbind x \"echo \xC3\xA9\"\r\nseta sensitivity \"2.5\"\r\n"},
        {"CR ends", "seta cg_fov 90\rseta sensitivity 1\r",
         "seta cg_fov \"110\"\rseta sensitivity \"2.5\"\r"},
        {"Windows-1252, its undefined bytes too",
         "// \xE9\x81\x8D\x8F\x90\x9D\r\nseta cg_fov 9\r\n",
         "// \xE9\x81\x8D\x8F\x90\x9D\r\nseta cg_fov \"110\"\r\nseta sensitivity \"2.5\"\r\n"},
        {"what follows a NUL stays after the lines appended", "seta cg_fov 90\r\n" + nulAndAfter,
         "seta cg_fov \"110\"\r\nseta sensitivity \"2.5\"\r\n" + nulAndAfter},
        {"UTF-16 LE with its mark",
         "\xFF\xFE" + utf16(QStringLiteral(u"// \u00E9\r\nseta cg_fov 9"), true),
         "\xFF\xFE" + utf16(QStringLiteral(u"// \u00E9\r\nseta cg_fov \"110\"\r\nseta sensitivity "
                                           u"\"2.5\"\r\n"),
                            true)},
        {"UTF-16 BE with its mark", "\xFE\xFF" + utf16(QStringLiteral(u"seta cg_fov 9\n"), false),
         "\xFE\xFF" +
             utf16(QStringLiteral(u"seta cg_fov \"110\"\nseta sensitivity \"2.5\"\r\n"), false)},
        {"UTF-16 without a mark is what the game reads: one letter",
         utf16(QStringLiteral(u"seta cg_fov 9"), true),
         "s\r\nseta cg_fov \"110\"\r\nseta sensitivity \"2.5\"\r\n" +
             utf16(QStringLiteral(u"seta cg_fov 9"), true).sliced(1)},
        {"a UTF-8 mark stays", "\xEF\xBB\xBFseta cg_fov 9",
         "\xEF\xBB\xBFseta cg_fov \"110\"\r\nseta sensitivity \"2.5\"\r\n"},
    };
    for (const Case& c : cases) {
        const std::optional<CvarConfigEdit> edit = editCvarConfig(c.before, twoRows, commaAndSpace);
        ASSERT_TRUE(edit.has_value()) << c.name;
        EXPECT_EQ(edit->bytes, c.after) << c.name;
        // Two in each case, whether the values replace old ones, as both do in the case with CR
        // ends, or are appended.
        EXPECT_EQ(edit->values, 2) << c.name;
        EXPECT_EQ(editCvarConfig(c.after, twoRows, commaAndSpace)->bytes, c.after)
            << c.name << ", saved again";
    }
}

TEST(CvarConfigWriting, ANameTheGameCannotReadIsRefused) {
    // The game takes the letters outside ASCII for blanks, so it would set "cho".
    for (const QString& name : {QStringLiteral(u"\u00C9cho"), QStringLiteral(u"\u0416cho")}) {
        const CvarRows rows = {{name, QStringLiteral("1,000")}};
        // Refused in an empty config as well as in one whose E9 byte is not UTF-8. The first
        // letter has a byte of its own in Windows-1252 and the second has none, but neither can be
        // part of a name.
        EXPECT_FALSE(editCvarConfig("", rows, commaAndSpace).has_value()) << name.toStdString();
        EXPECT_FALSE(editCvarConfig("// caf\xE9\r\n", rows, commaAndSpace).has_value())
            << name.toStdString();
    }
}

TEST(CvarConfigWriting, RefusesAnEditThatWouldMoveWhereALongCommandIsCut) {
    // The game cuts this command after its 1,023rd byte and loses the X; what follows sets r_gamma.
    // With a longer value the cut comes four bytes earlier, and r_gamma would no longer be set.
    const QByteArray old = "seta cg_fov 9 " + QByteArray(1009, 'z') + "Xseta r_gamma 1";
    // Makes sure first that the old text does set r_gamma, as otherwise there would be nothing for
    // the edit to break.
    ASSERT_EQ(readCvarValues(ConfigText(old), {"r_gamma"}, commaAndSpace).value(0), "1,000");
    // r_gamma is not among the rows, so the edit may not disturb it, and the whole edit is refused
    // rather than a part of it made.
    EXPECT_FALSE(editCvarConfig(old, twoRows, commaAndSpace).has_value());
    GameFolder game;
    const QString path = game.write(CvarConfigFileName, old);
    const QString message = saveError(path, twoRows);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save into \"%1\"").arg(path)))
        << message.toStdString();
    EXPECT_EQ(fileBytes(path), old);
}

TEST(CvarConfigWriting, CreatesTheFileWhenThereIsNone) {
    GameFolder game;
    // Only the folder exists. A missing file is an ordinary first save, while a missing folder is
    // an error, as the next test shows.
    const QString path = game.makeFolder("mod") + u'/' + CvarConfigFileName;
    saveCvarConfig(path, twoRows, commaAndSpace);
    EXPECT_EQ(fileBytes(path), QByteArray("seta cg_fov \"110\"\r\nseta sensitivity \"2.5\"\r\n"));
}

TEST(CvarConfigWriting, AFailedSaveNamesThePathAndLeavesWhatStoodThere) {
    GameFolder game;
    game.write(QStringLiteral("folder/inside.txt"), "keep");
    game.write(QStringLiteral("plain"), "plain");
    // In turn, the target is a folder, its parent is a plain file, and its parent does not exist.
    // None of them counts as an old config that cannot be read, so each message is about creating
    // the file.
    const QString places[] = {game.pathOf(QStringLiteral("folder")),
                              game.pathOf(QStringLiteral("plain/") + CvarConfigFileName),
                              game.pathOf(QStringLiteral("missing/") + CvarConfigFileName)};
    for (const QString& path : places) {
        const QString message = saveError(path, twoRows);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
            << message.toStdString();
    }
    // Whatever stood in the way keeps its content, and a failed save does not create the missing
    // folder either.
    EXPECT_EQ(fileBytes(game.pathOf("folder/inside.txt")), QByteArray("keep"));
    EXPECT_EQ(fileBytes(game.pathOf("plain")), QByteArray("plain"));
    EXPECT_FALSE(QFile::exists(game.pathOf("missing")));
}

TEST(CvarConfigWriting, AnOldFileThatCannotBeReadIsNotReplaced) {
    GameFolder game;
    const QString path = game.pathOf(CvarConfigFileName);
    // Something stands at the path but cannot be read as a config. Were it taken for a missing
    // file, the save would put a new file in its place and the old one would be lost.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString message = saveError(path, twoRows);
    // The message speaks of opening, not creating: the save ends while reading the old file,
    // before it writes.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open file \"%1\"").arg(path)))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo(path).isFile()) << "the pipe still stands there";
}

// A config of exactly size bytes: blanks, then a setting of cg_fov.
QByteArray configOfSize(qint64 size) {
    // The setting takes 16 bytes, so size must be at least 16. For 64,513 bytes there are 64,497
    // blanks in front of it.
    const QByteArray setting = "seta cg_fov 90\r\n";
    return QByteArray(qsizetype(size) - setting.size(), ' ') + setting;
}

TEST(CvarConfigWriting, AConfigTheGameWouldNotRunIsNeitherReadNorWritten) {
    const CvarRows fov = {{QStringLiteral("cg_fov"), QStringLiteral("110,000")}};
    // The old configs have no line for sensitivity, so this second row makes the edit append one.
    const CvarRows fovAndMore = {fov.at(0), {QStringLiteral("sensitivity"), QStringLiteral("2,5")}};
    // The line that the second row adds, 24 bytes with its break.
    const QByteArray appended = "seta sensitivity \"2.5\"\r\n";
    // "90" written over as "\"110\"".
    constexpr qint64 grown = 3;
    struct Case {
        const char* name;
        qint64 oldSize;
        CvarRows rows;
        // Empty when the save is made.
        const char* refusal;
    };
    // The old sizes are worked back from the limit of 64,512. 64,486 bytes grow by 3 and by 24 to
    // 64,513 and are refused; 64,485 come to exactly 64,512, which is still allowed. The first
    // file is too long before any edit, so its message gives the size of the old file and not that
    // of the new text.
    const Case cases[] = {
        {"an old file past the limit", CvarConfigLimit + 1, fov,
         "it is 64,513 bytes, more than the 64,512"},
        {"a value that makes the file pass the limit", CvarConfigLimit + 1 - grown, fov,
         "with the page's values it would be 64,513 bytes, more than the 64,512"},
        {"an appended line that makes the file pass the limit",
         CvarConfigLimit + 1 - grown - appended.size(), fovAndMore,
         "with the page's values it would be 64,513 bytes, more than the 64,512"},
        {"an appended line that fills the limit", CvarConfigLimit - grown - appended.size(),
         fovAndMore, ""},
    };
    for (const Case& c : cases) {
        GameFolder game;
        const QByteArray old = configOfSize(c.oldSize);
        const QString path = game.write(CvarConfigFileName, old);
        const QString message = saveError(path, c.rows);
        // An empty string starts with its closing NUL, which marks the case where the save has to
        // succeed.
        if (*c.refusal == 0) {
            EXPECT_EQ(message, "") << c.name;
            // The saved file fills the limit to the byte, which also confirms the 3 and 24 bytes
            // reckoned above.
            EXPECT_EQ(QFileInfo(path).size(), CvarConfigLimit) << c.name;
            continue;
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot save into \"%1\": ").arg(path)))
            << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.refusal)))
            << c.name << ": " << message.toStdString();
        // The old file stays byte for byte, also where it was within the limit itself and only the
        // new text was too long.
        EXPECT_EQ(fileBytes(path), old) << c.name;
    }
}

} // namespace

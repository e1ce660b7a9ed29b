#include "tuning/CvarConfigWriting.h"

#include "base/Error.h"
#include "support/GameFolder.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigReading.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace {

const ValueTextFormat commaAndSpace{QStringLiteral(","), QStringLiteral(" ")};

QString saveError(const QString& path, const CvarRows& rows) {
    try {
        saveCvarConfig(path, rows, commaAndSpace);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

const CvarRows twoRows = {{QStringLiteral("cg_Fov"), QStringLiteral("110,000")},
                          {QStringLiteral("sensitivity"), QStringLiteral("2,500")}};

TEST(CvarConfigWriting, GivesEachSettingCommandTheValueInPlaceAndAppendsTheRest) {
    struct Case {
        const char* name;
        QStringList before;
        CvarRows rows;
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
        {"an unterminated quote is closed",
         {"seta cg_fov \"90; seta sensitivity 3"},
         twoRows,
         {"seta cg_fov \"110\"", "seta sensitivity \"2.5\""}},
        {"only the value token changes",
         {"seta cg_fov 90\"x\" 7", "seta cg_fov 90 100", "seta cg_fov\"90\"//x"},
         {fov},
         {"seta cg_fov \"110\"\"x\" 7", "seta cg_fov \"110\" 100", "seta cg_fov\"110\"//x"}},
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
        {"only A to Z are lower-cased",
         {QStringLiteral(u"seta \u00E9CHO \"1\"")},
         {{QStringLiteral(u"\u00C9cho"), QStringLiteral("2,000")}},
         {QStringLiteral(u"seta \u00E9CHO \"1\""), QStringLiteral(u"seta \u00C9cho \"2\"")}},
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
        EXPECT_EQ(rewriteCvarConfigLines(c.before, c.rows, commaAndSpace), c.after) << c.name;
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
const QStringList handWrittenCvars = {"com_maxfps", "cg_fov", "r_gamma", "sensitivity",
                                      "cg_drawfps"};
const QStringList handWrittenShown = {"125,000", "100,000", "1,400", "2,250", "1,000"};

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
    for (qsizetype i = 0; i < read.size(); ++i)
        if (read[i])
            shown[i] = *read[i];
    ASSERT_EQ(shown, handWrittenShown);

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
    EXPECT_EQ(QList<std::optional<QString>>(shown.cbegin(), shown.cend()), again);
}

TEST(CvarConfigWriting, AnEditedValueChangesOnlyInTheLinesThatSetItsCvar) {
    GameFolder game;
    const QString path = game.write(CvarConfigFileName, handWritten);
    QStringList shown = handWrittenShown;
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

// Lines of commands pieced together from what makes the game's cutting and tokens differ, from a
// fixed seed.
QStringList scrambledLines(std::mt19937& random) {
    const auto pick = [&random](const auto& pieces) {
        return QLatin1String(pieces[random() % std::size(pieces)]);
    };
    static const char* const keywords[] = {"seta",   "SET",  "set",   "echo",
                                           "\tseta", " set", "seta\""};
    static const char* const names[] = {"x", "X", "y", "xx", "x\"", "\"x\""};
    static const char* const blanks[] = {" ", "\t", "", "  "};
    static const char* const values[] = {
        "1",   "2.5", "\"3\"", "\"4 4\"", "\"5",    "6\"z", "\"7;seta y 8\"", "\"", "",
        "//9", "1//", "\"\"",  "x;",      "\"//\"", ";"};
    static const char* const rests[] = {"", "", " 5", "\"q\"", " \"r;seta y 2", " \"", "/"};
    static const char* const breaks[] = {";", " ; ", " // ", ";//", "\";", "/"};
    QStringList lines;
    const unsigned count = 1 + random() % 3;
    for (unsigned l = 0; l < count; ++l) {
        QString line;
        const unsigned commands = random() % 4;
        for (unsigned c = 0; c < commands; ++c) {
            if (c > 0)
                line += pick(breaks);
            line += pick(keywords) + pick(blanks) + pick(names) + pick(blanks) + pick(values) +
                    pick(rests);
        }
        lines.append(line);
    }
    return lines;
}

TEST(CvarConfigWriting, WhateverTheLinesHoldTheGameEndsWithTheSavedValueAndNothingElseChanges) {
    std::mt19937 random(20261216);
    const CvarRows rows = {{QStringLiteral("x"), QStringLiteral("7,000")}};
    const QStringList others = {"y", "xx"};
    for (int round = 0; round < 5000; ++round) {
        const QStringList before = scrambledLines(random);
        const QStringList after = rewriteCvarConfigLines(before, rows, commaAndSpace);
        const std::string shown = before.join(u'|').toStdString();
        EXPECT_EQ(readCvarValues(after, {"x"}, commaAndSpace).value(0), "7,000") << shown;
        EXPECT_EQ(readCvarValues(after, others, commaAndSpace),
                  readCvarValues(before, others, commaAndSpace))
            << shown;
        EXPECT_EQ(rewriteCvarConfigLines(after, rows, commaAndSpace), after) << shown;
        for (qsizetype l = 0; l < before.size(); ++l) {
            bool setsX = false;
            for (const CvarSetting& setting : cvarSettings(before[l]))
                setsX = setsX ||
                        asciiLower(before[l].sliced(setting.nameStart, setting.nameLength)) == u"x";
            if (!setsX) {
                EXPECT_EQ(after.value(l), before[l]) << shown;
            }
        }
    }
}

TEST(CvarConfigWriting, EncodesWindows1252WithCrLfAfterEveryLine) {
    EXPECT_EQ(encodeCvarConfig({QStringLiteral(u"seta name \"caf\u00E9 \u20AC\""), QString(),
                                QStringLiteral(u"// \u0416\u4E2D \U0001F600!")}),
              QByteArray("seta name \"caf\xE9 \x80\"\r\n\r\n// ?? ?!\r\n"));
    EXPECT_EQ(encodeCvarConfig({}), QByteArray());
}

TEST(CvarConfigWriting, SavesAnyOldEncodingAsWindows1252AndTwiceGivesTheSameBytes) {
    struct Case {
        const char* name;
        QByteArray old;
    };
    // The same three lines, as other editors save them.
    const Case cases[] = {
        {"Windows-1252, LF ends", "// caf\xE9\nseta cg_fov \"90\"\nseta other 1"},
        {"UTF-8 with a mark, CR ends",
         "\xEF\xBB\xBF// caf\xC3\xA9\rseta cg_fov \"90\"\rseta other 1\r"},
        {"UTF-16 LE with a mark, CR LF ends",
         utf16le(QStringLiteral(u"// caf\u00E9\r\nseta cg_fov \"90\"\r\nseta other 1"))},
    };
    const QByteArray expected =
        "// caf\xE9\r\nseta cg_fov \"110\"\r\nseta other 1\r\nseta sensitivity \"2.5\"\r\n";
    for (const Case& c : cases) {
        GameFolder game;
        const QString path = game.write(QStringLiteral("mod/") + CvarConfigFileName, c.old);
        saveCvarConfig(path, twoRows, commaAndSpace);
        EXPECT_EQ(fileBytes(path), expected) << c.name;
        saveCvarConfig(path, twoRows, commaAndSpace);
        EXPECT_EQ(fileBytes(path), expected) << c.name << ", saved again";
        EXPECT_EQ(QDir(game.pathOf("mod")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{CvarConfigFileName})
            << "no temporary file is left behind";
    }
}

TEST(CvarConfigWriting, CreatesTheFileWhenThereIsNone) {
    GameFolder game;
    const QString path = game.makeFolder("mod") + u'/' + CvarConfigFileName;
    saveCvarConfig(path, twoRows, commaAndSpace);
    EXPECT_EQ(fileBytes(path), QByteArray("seta cg_fov \"110\"\r\nseta sensitivity \"2.5\"\r\n"));
}

TEST(CvarConfigWriting, AFailedSaveNamesThePathAndLeavesWhatStoodThere) {
    GameFolder game;
    game.write(QStringLiteral("folder/inside.txt"), "keep");
    game.write(QStringLiteral("plain"), "plain");
    const QString places[] = {game.pathOf(QStringLiteral("folder")),
                              game.pathOf(QStringLiteral("plain/") + CvarConfigFileName),
                              game.pathOf(QStringLiteral("missing/") + CvarConfigFileName)};
    for (const QString& path : places) {
        const QString message = saveError(path, twoRows);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
            << message.toStdString();
    }
    EXPECT_EQ(fileBytes(game.pathOf("folder/inside.txt")), QByteArray("keep"));
    EXPECT_EQ(fileBytes(game.pathOf("plain")), QByteArray("plain"));
    EXPECT_FALSE(QFile::exists(game.pathOf("missing")));
}

TEST(CvarConfigWriting, AnOldFileThatCannotBeReadIsNotReplaced) {
    GameFolder game;
    const QString path = game.pathOf(CvarConfigFileName);
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString message = saveError(path, twoRows);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open file \"%1\"").arg(path)))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo(path).isFile()) << "the pipe still stands there";
}

} // namespace

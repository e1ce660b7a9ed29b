#include "tuning/CvarConfigWriting.h"

#include "base/Error.h"
#include "support/GameFolder.h"
#include "tuning/CvarConfigLine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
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

TEST(CvarConfigWriting, RewritesMatchingLinesKeepsOthersAndAppendsTheRest) {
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
        {"the game's own form gets the new value between its quotes",
         {"seta cg_fov \"90\"", "seta sensitivity \"3\""},
         twoRows,
         {"seta cg_fov \"110\"", "seta sensitivity \"2.5\""}},
        {"capitals before the value become lower case",
         {"SETA CG_FOV \"90\"", "Seta Sensitivity \"3\" // Mouse"},
         twoRows,
         {"seta cg_fov \"110\"", "seta sensitivity \"2.5\""}},
        {"set, two spaces and tabs do not match; a line is appended",
         {"set cg_fov \"90\"", "seta  cg_fov \"90\"", "seta\tcg_fov \"90\"", "seta cg_fov\t\"90\""},
         {fov},
         {"set cg_fov \"90\"", "seta  cg_fov \"90\"", "seta\tcg_fov \"90\"", "seta cg_fov\t\"90\"",
          "seta cg_fov \"110\""}},
        {"a longer name sharing the start does not match",
         {"seta cg_fovzoom \"22.5\""},
         {fov},
         {"seta cg_fovzoom \"22.5\"", "seta cg_fov \"110\""}},
        {"the comment after the value goes",
         {"seta cg_fov \"90\" // wide"},
         {fov},
         {"seta cg_fov \"110\""}},
        {"every matching line is rewritten",
         {"seta cg_fov \"90\"", "bind x quit", "seta cg_fov 80"},
         {fov},
         {"seta cg_fov \"110\"", "bind x quit", "seta cg_fov \"110\""}},
        {"indented and commented-out lines match and nothing is appended",
         {"  seta cg_fov \"90\"", "// seta cg_fov \"90\""},
         {fov},
         {"  seta cg_fov \"110\"", "// seta cg_fov \"110\""}},
        {"a line without quotes becomes the whole line of its row",
         {"\tSeta CG_FOV 90 // x"},
         {fov},
         {"seta cg_fov \"110\""}},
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
        {"only A to Z are lower-cased",
         {QStringLiteral(u"seta \u00E9CHO \"1\"")},
         {{QStringLiteral(u"\u00C9cho"), QStringLiteral("2,000")}},
         {QStringLiteral(u"seta \u00E9CHO \"1\""), QStringLiteral(u"seta \u00C9cho \"2\"")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteCvarConfigLines(c.before, c.rows, commaAndSpace), c.after) << c.name;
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

/*
 * Writes script files into game folders and checks which title, game types, style and author a map
 * ends up with. MapTitles::read works from a scan of the folders, reads arenas.txt, the .arena
 * files and the .defi files, and keeps the first block for a map in the game's order; find then
 * looks a map up without regard to case. Arena and defi descriptions are held side by side and
 * joined in the answers. Other tests cover the size limit, text encoding, the stop flag, how often
 * archives are opened, and equal results on several threads.
 */
#include "mapart/MapTitles.h"

#include "mapart/ColourCodes.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

GameFiles scanGame(const GameFolder& game) {
    return GameFiles::scan(game.path(), game.path(), {"baseq3", "mod"}, {"scripts/"});
}

// Gives "mod/m.pk3: scripts/EXTRA.arena" for a file in an archive, so expected values don't depend
// on where the game folder is.
QString relative(const GameFile& file, const GameFolder& game) {
    return file.describe().mid(game.path().size() + 1);
}

// A game folder whose maps are described more than once: the game's menu takes the first block
// naming a map, reading arenas.txt first and then the .arena files as it lists them.
class MapTitlesOfAGame : public testing::Test {
protected:
    // googletest makes a new fixture and calls this for each test. The blocks vary in form, on one
    // line or several and with values quoted or bare, so the parser meets each of these.
    void SetUp() override {
        game.writeFilledArchive(
            "baseq3/pak0.pk3",
            {{"scripts/arenas.txt",
              "// the game's own maps\n"
              "{\nmap \"q3dm1\"\nlongname \"Arena Gate\"\nfraglimit 15\ntype \"ffa tourney\"\n}\n"
              "{ map \"Q3DM7\" longname \"^1Temple^7 of Retribution\" type \"ffa team\" }\n"},
             {"scripts/extra.arena", "{ map q3dm1 longname \"Not this\" }\n"
                                     "{ map \"run\" longname \"Run, from extra\" }"},
             {"scripts/run.arena", "{ map run longname \"Run, its own\" type ffa }"},
             {"scripts/run.defi", "{ map \"run\" longname \"^3Run\" author \"someone\" "
                                  "style \"strafe\" }"},
             {"scripts/trick.defi", "{\nmap \"trick\"\nlongname \"Trick Jumps\"\n"
                                    "style \"trick\"\ncpm 1\n}"}});
        // The mod's copy of extra.arena is the one the game reads.
        game.writeFilledArchive("mod/m.pk3",
                                {{"scripts/EXTRA.arena", "{ map modmap longname \"Mod Map\" }"}});
    }
    GameFolder game;
};

TEST_F(MapTitlesOfAGame, AreTheBlocksTheGamesMenuFinds) {
    const MapTitles titles = MapTitles::read(scanGame(game));
    struct Expected {
        QByteArray map;
        QString longname;
        QString types;
        QString from;
    };
    // MODMAP and q3dm7 are asked for in another case than the files use. EXTRA.arena replaces the
    // whole of baseq3's extra.arena, so the blocks for q3dm1 and run in that file are gone, not
    // merged.
    const Expected expected[] = {
        {"q3dm1", u"Arena Gate"_qs, u"ffa tourney"_qs, u"baseq3/pak0.pk3: scripts/arenas.txt"_qs},
        {"q3dm7", u"^1Temple^7 of Retribution"_qs, u"ffa team"_qs,
         u"baseq3/pak0.pk3: scripts/arenas.txt"_qs},
        {"MODMAP", u"Mod Map"_qs, {}, u"mod/m.pk3: scripts/EXTRA.arena"_qs},
        // extra.arena is baseq3's no longer: run's block is the one in run.arena.
        {"run", u"Run, its own"_qs, u"ffa"_qs, u"baseq3/pak0.pk3: scripts/run.arena"_qs},
    };
    for (const Expected& e : expected) {
        const MapTitle* title = titles.find(e.map);
        ASSERT_NE(title, nullptr) << e.map.constData();
        EXPECT_EQ(title->longname(), e.longname) << e.map.constData();
        EXPECT_EQ(title->types(), e.types) << e.map.constData();
        EXPECT_EQ(relative(title->arenaFile, game), e.from) << e.map.constData();
    }
    EXPECT_EQ(titles.find("q3dm2"), nullptr);
    EXPECT_EQ(withoutColourCodes(titles.find("q3dm7")->longname()), u"Temple of Retribution"_qs);
}

// run has a block in run.arena and one in run.defi: the title comes from the first, style and
// author from the second. trick has no arena block, so its title falls back to the .defi and its
// arenaFile has an empty path.
TEST_F(MapTitlesOfAGame, TakeDefragsDescriptionBesideTheArena) {
    const MapTitles titles = MapTitles::read(scanGame(game));
    const MapTitle* run = titles.find("RUN");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->style(), u"strafe"_qs);
    EXPECT_EQ(run->author(), u"someone"_qs);
    EXPECT_EQ(run->longname(), u"Run, its own"_qs); // the arena's title comes first
    const MapTitle* trick = titles.find("trick");
    ASSERT_NE(trick, nullptr);
    EXPECT_EQ(trick->longname(), u"Trick Jumps"_qs);
    EXPECT_EQ(trick->style(), u"trick"_qs);
    EXPECT_EQ(trick->defi.value("cpm"), "1");
    EXPECT_TRUE(trick->arenaFile.path.isEmpty());
    // arenas.txt, two .arena files (extra.arena once, the mod's) and two .defi files.
    EXPECT_EQ(titles.filesRead(), 5);
}

TEST_F(MapTitlesOfAGame, OfOneMapAgreeWithTheWholePassWhereTheMapsOwnFilesDescribeIt) {
    const GameFiles files = scanGame(game);
    const MapTitles titles = MapTitles::read(files);
    // These four are described in arenas.txt or in a file bearing their own name. modmap is not
    // among them, as its block is in EXTRA.arena, a file with another name.
    for (const char* map : {"q3dm1", "q3dm7", "run", "trick"}) {
        const MapTitle one = readMapTitle(files, map);
        const MapTitle* all = titles.find(map);
        ASSERT_NE(all, nullptr) << map;
        EXPECT_EQ(one.longname(), all->longname()) << map;
        EXPECT_EQ(one.arenaFile, all->arenaFile) << map;
        EXPECT_EQ(one.defiFile, all->defiFile) << map;
    }
}

TEST(MapTitles, DecodeTextThatIsNotUtf8AsWindows1252) {
    const GameFolder game;
    // The byte E9 is an accented e in Windows-1252 but isn't valid UTF-8 here, while C3 A9 is the
    // same letter in UTF-8. Both are in one file, so the encoding has to be judged for each value:
    // judged for the whole file, b would end in two wrong characters.
    game.write("baseq3/scripts/arenas.txt",
               "{ map a longname \"Caf\xe9\" }\n{ map b longname \"Caf\xc3\xa9\" }");
    const MapTitles titles = MapTitles::read(scanGame(game));
    ASSERT_NE(titles.find("a"), nullptr);
    ASSERT_NE(titles.find("b"), nullptr);
    EXPECT_EQ(titles.find("a")->longname(), u"Caf\u00e9"_qs);
    EXPECT_EQ(titles.find("b")->longname(), u"Caf\u00e9"_qs);
}

// The game reads a script file whole into 8,192 bytes with its ending zero and skips a larger one.
TEST(MapTitles, SkipAScriptFileLargerThanTheGameReads) {
    // A file of exactly size bytes: the block, then a comment to fill it.
    auto script = [](const QByteArray& map, qsizetype size) {
        // The comment runs to the end of the file, so the padding can't change what is parsed.
        // size must be at least the length of this text, or the count of spaces turns negative.
        QByteArray bytes = "{ map \"" + map + "\" longname \"Titled\" }\n//";
        return bytes + QByteArray(size - bytes.size(), ' ');
    };
    struct Case {
        QString path; // below the game folder; in a.pk3 when it starts with "a.pk3:"
        qsizetype size;
        bool read;
    };
    // 8191 bytes and the ending zero make 8192, the most that fits. The pairs try both sides of
    // that edge for an archived .arena, a loose .arena and an archived .defi.
    const Case cases[] = {
        {"a.pk3:scripts/inarchive.arena", 8191, true},
        {"a.pk3:scripts/toolarge.arena", 8192, false},
        {"scripts/loose.arena", 8191, true},
        {"scripts/loosetoolarge.arena", 8192, false},
        {"a.pk3:scripts/defi.defi", 8191, true},
        {"a.pk3:scripts/defitoolarge.defi", 8192, false},
    };
    const GameFolder game;
    QList<QPair<QString, QByteArray>> inArchive;
    for (const Case& c : cases) {
        // Takes what follows the last slash, up to the first dot: a.pk3:scripts/toolarge.arena
        // gives toolarge, which becomes the map's name and is derived again when checking.
        const QString name = c.path.section(u'/', -1).section(u'.', 0, 0);
        const QByteArray bytes = script(name.toUtf8(), c.size);
        ASSERT_EQ(bytes.size(), c.size);
        if (c.path.startsWith("a.pk3:"))
            inArchive.append({c.path.mid(6), bytes});
        else
            game.write("baseq3/" + c.path, bytes);
    }
    game.writeFilledArchive("baseq3/a.pk3", inArchive);
    const MapTitles titles = MapTitles::read(scanGame(game));
    for (const Case& c : cases) {
        const QString name = c.path.section(u'/', -1).section(u'.', 0, 0);
        const MapTitle* title = titles.find(name.toUtf8());
        EXPECT_EQ(title != nullptr && title->longname() == "Titled", c.read)
            << c.path.toStdString();
        // contains matches whole strings, so this must be spelled as unreadable() spells it:
        // archive path, colon and entry, or just the path of a loose file.
        const QString where = c.path.startsWith("a.pk3:")
                                  ? game.pathOf("baseq3/a.pk3") + ": " + c.path.mid(6)
                                  : game.pathOf("baseq3/" + c.path);
        EXPECT_EQ(titles.unreadable().contains(where), !c.read) << c.path.toStdString();
    }
}

TEST(MapTitles, ReadEachArchiveOnceForAllItsScripts) {
    const GameFolder game;
    QList<QPair<QString, QByteArray>> scripts{
        {"scripts/arenas.txt", "{ map \"m0\" longname \"From arenas.txt\" }"}};
    for (int i = 0; i < 300; ++i) {
        const QByteArray map = "m" + QByteArray::number(i);
        scripts.append({"scripts/" + map + ".arena", "{ map " + map + " longname Arena }"});
        scripts.append({"scripts/" + map + ".defi", "{ map " + map + " author someone }"});
    }
    game.writeFilledArchive("baseq3/pak0.pk3", scripts);
    game.writeFilledArchive("mod/m.pk3", {{"scripts/mod.arena", "{ map modmap longname Mod }"}});
    const MapTitles titles = MapTitles::read(scanGame(game));
    // arenas.txt, 300 .arena and 300 .defi files make 601, and mod.arena makes 602. Opening an
    // archive anew for each script would raise the count of two below.
    EXPECT_EQ(titles.filesRead(), 602);
    EXPECT_EQ(titles.archivesOpened(), 2);
    ASSERT_NE(titles.find("m0"), nullptr);
    EXPECT_EQ(titles.find("m0")->longname(), "From arenas.txt");
    ASSERT_NE(titles.find("m299"), nullptr);
    EXPECT_EQ(titles.find("m299")->longname(), "Arena");
    EXPECT_EQ(titles.find("m299")->author(), "someone");
    ASSERT_NE(titles.find("modmap"), nullptr);
}

// The mod's files are searched first but read after baseq3's here: which block names a map is
// still decided by the game's order.
TEST(MapTitles, TheBlockOfTheFileTheGameReadsFirstWinsWhateverOrderTheyAreReadIn) {
    const GameFolder game;
    game.writeFilledArchive("baseq3/pak0.pk3",
                            {{"scripts/b.arena", "{ map shared longname \"From baseq3\" }"}});
    // Two rules meet in a.arena: mod's block beats baseq3's for the same map, and of two blocks in
    // one file the earlier stands.
    game.writeFilledArchive("mod/zz.pk3",
                            {{"scripts/a.arena", "{ map shared longname \"From the mod\" }\n"
                                                 "{ map shared longname \"Second block\" }"}});
    const MapTitles titles = MapTitles::read(scanGame(game));
    ASSERT_NE(titles.find("shared"), nullptr);
    EXPECT_EQ(titles.find("shared")->longname(), "From the mod");
}

TEST(MapTitles, AScanAndAPassAskedToStopReadNoMore) {
    const GameFolder game;
    game.writeFilledArchive("baseq3/pak0.pk3", {{"scripts/a.arena", "{ map a longname A }"},
                                                {"levelshots/a.tga", "x"}});
    const GameFiles files = scanGame(game);
    // Without the flag the same files give one title, so the zero from the stopped pass is due to
    // the flag.
    ASSERT_EQ(MapTitles::read(files).size(), 1);
    const std::atomic<bool> stop{true};
    EXPECT_EQ(MapTitles::read(files, &stop).filesRead(), 0);
    EXPECT_EQ(
        GameFiles::scan(game.path(), game.path(), {"baseq3"}, {"scripts/", "levelshots/"}, 2, &stop)
            .size(),
        0);
}

// Archives shared out over threads, batch by batch: the same blocks win, the same files are
// read and refused, each archive is opened once.
TEST(MapTitles, AreTheSameReadOnAnyNumberOfThreads) {
    // shared0 is in p0000, p0050 and on to p0350; the padded numbers make text order numeric, and
    // the last archive, p0350, wins. d0 to d99 occur twice, so d0's author is 300, from the later
    // archive. Every third archive has a 9000-byte script of its own, over the 8191 that can be
    // read, while the others hold a small one under the shared name big-1.arena.
    const GameFolder game;
    // More script files than one batch holds.
    for (int i = 0; i < 400; ++i)
        game.writeFilledArchive(
            QStringLiteral("mod/p%1.pk3").arg(i, 4, 10, QChar(u'0')),
            {{QStringLiteral("scripts/p%1.arena").arg(i),
              QStringLiteral("{ map shared%1 longname \"From %2\" }").arg(i % 50).arg(i).toUtf8()},
             {QStringLiteral("scripts/d%1.defi").arg(i % 300),
              QStringLiteral("{ map d%1 author \"%2\" }").arg(i % 300).arg(i).toUtf8()},
             {QStringLiteral("scripts/big%1.arena").arg(i % 3 == 0 ? i : -1),
              QByteArray(i % 3 == 0 ? 9000 : 10, ' ')}});
    // A loose file comes before the archives of its folder, so shared7 is taken from here and not
    // from p0357.pk3.
    game.write("mod/scripts/loose.arena", "{ map shared7 longname Loose }");
    const GameFiles files = scanGame(game);
    auto told = [&](int threads) {
        const MapTitles titles = MapTitles::read(files, nullptr, threads);
        QStringList lines = titles.unreadable();
        lines << QString::number(titles.filesRead()) << QString::number(titles.archivesOpened())
              << QString::number(titles.size());
        for (int m = 0; m < 50; ++m)
            lines << relative(titles.find(QStringLiteral("shared%1").arg(m).toUtf8())->arenaFile,
                              game);
        for (int d = 0; d < 300; d += 3)
            lines << titles.find(QStringLiteral("d%1").arg(d).toUtf8())->author();
        return lines;
    };
    const QStringList one = told(1);
    // The last 150 lines are 50 files and 100 authors (0 to 297 in steps of 3), so the line before
    // them is size(). A fixed number keeps passes that are wrong in the same way from agreeing
    // unnoticed.
    EXPECT_EQ(one.at(one.size() - 150 - 1), "350"); // 50 shared names, 300 described
    EXPECT_EQ(told(2), one);
    EXPECT_EQ(told(4), one);
}

} // namespace

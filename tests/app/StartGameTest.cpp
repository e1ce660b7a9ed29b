/*
 * Presses Start on a form built over a temporary game folder and checks what would be launched,
 * what is written to the map command file and what is refused. A test writes its files, calls
 * make(), picks an engine, configs and a map, and then starts; the starter records the start in
 * place of running it. Start either requests that the window close or throws an error whose exact
 * text is compared. Several refusals are also compared with the preview, which has to give the
 * same reason before the button is pressed. Some tests make several forms over one folder and one
 * starter, so recorded starts carry over unless they are cleared.
 */
#include "launch/StandardRules.h"
#include "support/ErrorOf.h"
#include "support/FormFixture.h"
#include "support/RawZip.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Never run: the starter records the start.
const QByteArray engine = "#!/bin/sh\n";

// The base game holds one map and the mod "defrag" two configs. No engine is written here, so that
// a test can also check a folder without one; the others add "quake3.exe" before they call make().
class StartGame : public FormFixture {
protected:
    StartGame() {
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
        game.writeArchive("defrag/df.pk3", {"scripts/df.arena"});
        game.write("defrag/a.cfg");
        game.write("defrag/b.cfg");
    }

    // Gives a new form with "defrag" selected. Files have to exist before this call for the
    // engine, mod and config lists to show them.
    void make() {
        FormFixture::make();
        clickMod("defrag");
    }

    // Get has to come first, as it fills the list the name is looked up in, and the mod has to be
    // selected before that, as its own maps are listed too. A name that is not listed gives -1,
    // which leaves no map chosen; tests that depend on the choice check the box's text.
    void chooseMap(const QString& name) {
        form->GetButtonClick();
        form->maps.MapBox.setItemIndex(int(form->maps.MapBox.items().indexOf(name)));
    }

    // Presses Start and returns the text of the error it threw, or nothing when it went through.
    std::optional<QString> startError() {
        return errorOf([&] { form->StartButtonClick(); });
    }
};

TEST_F(StartGame, StartsTheEngineWithTheChoicesAndTheMapCommandFileThenCloses) {
    game.writeExecutable("quake3.exe", engine);
    // The file left from an earlier start is longer than the new content, so writing over it
    // without cutting it short would leave the tail of the old name behind.
    game.write("defrag/createmap.tarvolin", "map a_much_longer_name_from_before");
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    form->mods.ConfigsListBox.setChecked(1, true);
    form->gameOptions.CommandLine.setText(R"(set name "Big Wolf")");
    chooseMap("q3dm17");

    form->StartButtonClick();
    EXPECT_TRUE(form->closeRequested());
    ASSERT_EQ(starter.starts.size(), 1);
    EXPECT_EQ(starter.starts.at(0).program, game.pathOf("quake3.exe"));
    EXPECT_EQ(starter.starts.at(0).workingFolder, game.path());
    const QStringList& args = starter.starts.at(0).arguments;
    ASSERT_GE(args.size(), 4);
    // The plus sign that opens a command can follow the previous word without a blank, so "defrag"
    // and the next "+set" travel as one argument.
    EXPECT_EQ(args.mid(0, 3), QStringList({"+set", "fs_game", "defrag+set"}));
    EXPECT_TRUE(args.contains("\"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)\""));
    // The last seven arguments show the order: the checked config, the player's own command line,
    // then the map command file. The quoted name is split at its blank, giving "Big and Wolf",
    // with the next "+exec" attached to the second half.
    EXPECT_EQ(args.mid(args.size() - 7), QStringList({"+exec", "b.cfg", "+set", "name", "\"Big",
                                                      "Wolf\"+exec", "createmap.tarvolin"}));
    QFile mapFile(game.pathOf("defrag/createmap.tarvolin"));
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(mapFile.readAll(), "map q3dm17");
}

TEST_F(StartGame, MapGoesOnTheCommandLineWhenItsFileCannotBeWritten) {
    game.writeExecutable("quake3.exe", engine);
    // A folder under the file's name makes opening the file for writing fail, whatever the rights
    // of the user running the tests.
    game.makeFolder("defrag/createmap.tarvolin");
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    form->gameOptions.RulesBox.setChecked(false);
    chooseMap("q3dm17");

    form->StartButtonClick();
    ASSERT_EQ(starter.starts.size(), 1);
    // The command line box is empty but still takes its place between two plus signs, hence
    // "++map". With the rules off the list is short enough to be compared whole.
    EXPECT_EQ(starter.starts.at(0).arguments,
              QStringList({"+set", "fs_game", "defrag", "++map", "q3dm17"}));
}

// The game compares a map's name byte for byte: a loose file's as the file system spells it
// (UTF-8), an archive entry's as the archive stores it. A name outside ASCII is quoted, as the
// engine reads each of its bytes as a blank otherwise.
TEST_F(StartGame, MapCommandFileNamesTheMapInTheBytesTheGameLooksItUpBy) {
    game.writeExecutable("quake3.exe", engine);
    // Byte 0x82 is "é" in code page 437, and the entry does not carry the flag that marks its name
    // as UTF-8.
    game.write("baseq3/old.pk3", zipBytes({{"maps/caf\x82.bsp"}}));
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "be" of "ber" would be read as part of it.
    game.write("baseq3/new.pk3", zipBytes({{"maps/\xC3\xBC"
                                            "ber.bsp",
                                            utf8Flag}}));
    game.write("defrag/maps/na\xC3\xAFve.bsp");
    // Each case gives the name as the player sees it in the list and the exact bytes expected in
    // the file. "café" comes from the old archive and keeps its single byte 0x82, while "über" and
    // "naïve" keep two bytes for their marked letter; plain "q3dm17" goes without quotes.
    const struct {
        QString map;
        QByteArray file;
    } cases[] = {
        {"q3dm17", "map q3dm17"},
        {"café", "map \"caf\x82\""},
        {"über", "map \"\xC3\xBC"
                 "ber\""},
        {"naïve", "map \"na\xC3\xAFve\""},
    };
    for (const auto& c : cases) {
        make();
        form->gameOptions.ExecutableBox.setItemIndex(0);
        chooseMap(c.map);
        ASSERT_EQ(form->maps.MapBox.text(), c.map);
        // The starter outlives each form, so the starts of the case before are dropped to let the
        // count of one speak for this case.
        starter.starts.clear();
        form->StartButtonClick();
        ASSERT_EQ(starter.starts.size(), 1) << c.map.toStdString();
        EXPECT_TRUE(starter.starts.at(0).arguments.endsWith("createmap.tarvolin"));
        EXPECT_EQ(fileBytes(game.pathOf("defrag/createmap.tarvolin")), c.file)
            << c.map.toStdString();
    }
}

// The command line reaches the engine in UTF-8, which names a loose map as the file system does,
// but not an entry an archive stores in code page 437.
TEST_F(StartGame, MapWhoseFileCannotBeWrittenGoesOnTheCommandLineOnlyWhenItsBytesCan) {
    game.writeExecutable("quake3.exe", engine);
    game.write("baseq3/old.pk3", zipBytes({{"maps/caf\x82.bsp"}}));
    game.write("defrag/maps/na\xC3\xAFve.bsp");
    game.makeFolder("defrag/createmap.tarvolin");
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    form->gameOptions.RulesBox.setChecked(false);
    // This is a loose file whose UTF-8 name is the same on the command line as on disk, so the map
    // can be passed there when its file is blocked.
    chooseMap("naïve");
    form->StartButtonClick();
    ASSERT_EQ(starter.starts.size(), 1);
    EXPECT_EQ(starter.starts.at(0).arguments,
              QStringList({"+set", "fs_game", "defrag", "++map", "\"naïve\""}));

    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    // The archive knows this map by byte 0x82, but the command line would carry "é" as the two
    // bytes C3 A9, and the game would not find it. Start therefore has to refuse.
    chooseMap("café");
    EXPECT_EQ(startError(), "Cannot start the game. The map command file \"" +
                                game.pathOf("defrag/createmap.tarvolin") +
                                "\" could not be written, and the map \"café\" cannot be named to "
                                "the game on its command line");
    // The one start is that of "naïve" from the first half, as the list is not cleared in between.
    EXPECT_EQ(starter.starts.size(), 1) << "nothing more started";
    EXPECT_FALSE(form->closeRequested());
}

TEST_F(StartGame, MapWhoseArchiveNoLongerHoldsItIsRefusedUntilGetListsAgain) {
    game.writeExecutable("quake3.exe", engine);
    const QString archive = game.write("baseq3/old.pk3", zipBytes({{"maps/caf\x82.bsp"}}));
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    chooseMap("café");
    // The archive is replaced after Get has listed its map and before Start is pressed, so the
    // choice in the list points to an entry that is gone.
    game.write("baseq3/old.pk3", zipBytes({{"maps/other.bsp"}}));
    const QString refusal = "Cannot start the game. The map \"café\" is no longer found in \"" +
                            archive + "\"; press Get to list the maps again";
    EXPECT_EQ(startError(), refusal);
    EXPECT_EQ(form->startPreview(), refusal);
    EXPECT_TRUE(starter.starts.isEmpty());
}

// The game cuts a path at 63 bytes, so "maps/<name>.bsp" must fit in them, counted in the bytes the
// game looks the map up by: a letter outside ASCII takes two in UTF-8 and one in code page 437.
TEST_F(StartGame, MapTooLongForTheGameStaysListedAndStartRefusesItWithTheReason) {
    game.writeExecutable("quake3.exe", engine);
    // "maps/" and ".bsp" take 9 bytes, which leaves 54 of the 63 for the name: 54 letters fit
    // exactly and 55 make 64.
    const QString fits = QString(54, u'a');
    const QString tooLong = QString(55, u'a');
    // 27 letters of two bytes each are 54 bytes, which still fits; the added "a" makes 55 and the
    // path 64, although the name has just 28 letters.
    const QString utf8TooLong = QString(27, u'\u00E9') + u'a';
    const QString cp437Fits = QString(54, u'\u00E9');
    game.writeArchive("baseq3/long.pk3",
                      {"maps/" + fits + ".bsp", "maps/" + tooLong + ".bsp",
                       "maps/" + QString(27, u'\u00E9') + ".bsp", "maps/" + utf8TooLong + ".bsp"});
    // The same letter as one byte of code page 437: 54 of them give a path of exactly 63 bytes.
    // Counting this name in UTF-8 would give 108 bytes and refuse a map the game can load.
    game.write("baseq3/old.pk3", zipBytes({{"maps/" + QByteArray(54, '\x82') + ".bsp"}}));
    const struct {
        QString map;
        std::optional<int> tooLongBy; // the bytes of "maps/<name>.bsp" when refused
    } cases[] = {
        {fits, std::nullopt},
        {tooLong, 64},
        {QString(27, u'\u00E9'), std::nullopt},
        {utf8TooLong, 64},
        {cp437Fits, std::nullopt},
    };
    for (const auto& c : cases) {
        make();
        form->gameOptions.ExecutableBox.setItemIndex(0);
        chooseMap(c.map);
        ASSERT_EQ(form->maps.MapBox.text(), c.map) << "listed all the same";
        const int index = form->maps.MapBox.itemIndex();
        // Built for every case but compared as expected text just for the refused ones, so the 0
        // that stands in for a missing size is never looked for.
        const QString tipLine = QStringLiteral("The game cannot load it: \"maps/%1.bsp\" takes %2 "
                                               "bytes, and the game reads at most 63 of a path")
                                    .arg(c.map)
                                    .arg(c.tooLongBy.value_or(0));
        starter.starts.clear();
        if (c.tooLongBy) {
            // "%1" occurs twice and a single arg() fills both, so the second arg() goes to "%2".
            const QString refusal = QStringLiteral("Cannot start the game. The map \"%1\" has too "
                                                   "long a name for the game: \"maps/%1.bsp\" "
                                                   "takes %2 bytes, and the game reads at most 63 "
                                                   "of a path")
                                        .arg(c.map)
                                        .arg(*c.tooLongBy);
            EXPECT_EQ(form->startPreview(), refusal);
            EXPECT_EQ(startError(), refusal);
            EXPECT_TRUE(starter.starts.isEmpty());
            // The tip is split so that the reason has to be a complete line of its own and not
            // part of a longer one.
            EXPECT_TRUE(form->maps.mapOrigin(index).split(u'\n').contains(tipLine))
                << form->maps.mapOrigin(index).toStdString();
        } else {
            form->StartButtonClick();
            EXPECT_EQ(starter.starts.size(), 1) << c.map.toStdString();
            EXPECT_FALSE(form->maps.mapOrigin(index).contains("The game cannot load it"));
        }
    }
}

// Goes through three different failures in turn: no engine in the folder, an engine listed but
// none selected, and an engine the starter fails to launch. Each has its own message, and the
// window stays open so the player can act on it.
TEST_F(StartGame, NothingStartedIsReportedAndTheWindowStaysOpen) {
    make();
    EXPECT_EQ(startError(), QStringLiteral("Cannot start the game. No game executable was found "
                                           "in \"%1\"")
                                .arg(game.path()));
    EXPECT_FALSE(form->closeRequested());

    game.write("quake3.exe", "not executable");
    make();
    form->gameOptions.ExecutableBox.setItemIndex(-1);
    EXPECT_EQ(startError(), "Cannot start the game. No game executable is selected");
    form->gameOptions.ExecutableBox.setItemIndex(0);
    // The failure is set on the starter and not caused by the file, so the reason at the end of
    // the message is known exactly.
    starter.failure = "Permission denied";
    EXPECT_EQ(
        startError(),
        QStringLiteral("Cannot start \"%1\". Permission denied").arg(game.pathOf("quake3.exe")));
    EXPECT_FALSE(form->closeRequested());
}

TEST_F(StartGame, ModOrConfigNamedWithADoubleQuoteIsListedAndRefusedByName) {
    game.writeExecutable("quake3.exe", engine);
    game.writeArchive("say \"hi\"/pak.pk3", {"maps/m.bsp"});
    game.write("defrag/bad\"name.cfg");
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    const int checked = int(form->mods.ConfigsListBox.items().indexOf("bad\"name.cfg"));
    ASSERT_GE(checked, 0) << "the config stays listed";
    form->mods.ConfigsListBox.setChecked(checked, true);
    EXPECT_EQ(startError(), "Cannot start the game. The config \"bad\"name.cfg\" holds a double "
                            "quote, which cannot be passed to the game; rename it to use it");

    const int mod = int(form->mods.folders().indexOf("say \"hi\""));
    ASSERT_GE(mod, 0) << "the mod stays listed";
    // The position found among the folder names is used as the row in the visible list, which
    // relies on both being in the same order.
    form->mods.ModList.setItemIndex(mod);
    form->mods.ModListClick();
    chooseMap("m");
    EXPECT_EQ(startError(), "Cannot start the game. The mod folder \"say \"hi\"\" holds a double "
                            "quote, which cannot be passed to the game; rename it to use it");
    EXPECT_FALSE(form->closeRequested());
    EXPECT_TRUE(starter.starts.isEmpty());
    // The refusal has to come before anything is written, so no map command file may appear in the
    // mod's folder.
    EXPECT_FALSE(QFile::exists(game.pathOf("say \"hi\"/createmap.tarvolin")));
}

// The engine would get "my mod" and "a b.cfg": the game's command line reaches it split at runs of
// blanks and joined again with single spaces.
TEST_F(StartGame, ModOrConfigWhoseBlanksTheEngineWouldChangeIsListedAndRefusedByName) {
    game.writeExecutable("quake3.exe", engine);
    game.writeArchive("my  mod/pak.pk3", {"maps/m.bsp"});
    // Each config breaks the rule in one way, and the message has to name that way. "\a" is the
    // C++ escape for the bell, a control character.
    const struct {
        QString config;
        QString why;
    } configs[] = {
        {"a  b.cfg", "two blanks in a row"},
        {"x\ty.cfg", "a tab"},
        {"bell\a.cfg", "a control character"},
    };
    for (const auto& c : configs)
        game.write("defrag/" + c.config);
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    for (const auto& c : configs) {
        // Leaving the mod and coming back clears the check mark of the case before; with two
        // unusable configs checked, the refusal might name the wrong one.
        clickMod("baseq3");
        clickMod("defrag");
        const int checked = int(form->mods.ConfigsListBox.items().indexOf(c.config));
        ASSERT_GE(checked, 0) << "the config stays listed: " << c.config.toStdString();
        form->mods.ConfigsListBox.setChecked(checked, true);
        const QString refusal = "Cannot start the game. The config \"" + c.config + "\" holds " +
                                c.why + ", which cannot be passed to the game; rename it to use it";
        EXPECT_EQ(startError(), refusal);
        EXPECT_EQ(form->startPreview(), refusal) << "the Start tip says why";
    }

    clickMod("my  mod");
    chooseMap("m");
    EXPECT_EQ(startError(), "Cannot start the game. The mod folder \"my  mod\" holds two blanks "
                            "in a row, which cannot be passed to the game; rename it to use it");
    EXPECT_FALSE(form->closeRequested());
    EXPECT_TRUE(starter.starts.isEmpty());
    EXPECT_FALSE(QFile::exists(game.pathOf("my  mod/createmap.tarvolin")));
}

TEST_F(StartGame, ConfigNamedInBytesThatAreNoUtf8IsListedAndRefused) {
    game.writeExecutable("quake3.exe", engine);
    const QString config = game.write("defrag/plain.cfg");
    // 0xE9 opens a three-byte sequence in UTF-8, and the "." after it cannot continue one. The
    // name is put together as bytes and given by rename(), since a QString could not carry that
    // byte through to the file system.
    const QByteArray badName = QFile::encodeName(game.pathOf("defrag/")) + "caf\xe9.cfg";
    ASSERT_EQ(::rename(QFile::encodeName(config).constData(), badName.constData()), 0);
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    const QStringList configs = form->mods.ConfigsListBox.items();
    // Looked up by its beginning, so the test does not depend on how the list shows the bad byte.
    const auto listed = std::find_if(configs.begin(), configs.end(),
                                     [](const QString& name) { return name.startsWith("caf"); });
    ASSERT_NE(listed, configs.end()) << "the config stays listed";
    form->mods.ConfigsListBox.setChecked(int(listed - configs.begin()), true);
    // An empty text replaces a missing error so that the test still reaches the clean-up below
    // before it fails.
    const QString error = startError().value_or(QString());
    // The temporary folder's clean-up can only remove it by its real name.
    ::unlink(badName.constData());
    EXPECT_TRUE(error.startsWith("Cannot start the game. The config \"caf"));
    EXPECT_TRUE(error.contains("a byte that is not UTF-8")) << error.toStdString();
    EXPECT_TRUE(starter.starts.isEmpty());
}

} // namespace

namespace {

// More configs than the engine's 31 commands hold beside the rules and the map: it would run the
// last config with the map attached, and the map command never.
TEST_F(StartGame, StartPastTheEnginesLimitsAsksFirstNamingTheMap) {
    game.writeExecutable("quake3.exe", engine);
    // Zero-padded names from "c00.cfg" to "c23.cfg" join the fixture's two configs, which makes 26
    // commands for configs alone before the rules, the mod and the map are added.
    for (int i = 0; i < 24; ++i)
        game.write(QStringLiteral("defrag/c%1.cfg").arg(i, 2, 10, QLatin1Char('0')));
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    for (int i = 0; i < form->mods.ConfigsListBox.count(); ++i)
        form->mods.ConfigsListBox.setChecked(i, true);
    chooseMap("q3dm17");
    dialogs.shown.clear();

    // The answers are used in order: the first press of Start is cancelled and the second is
    // confirmed.
    dialogs.answers = {false, true};
    form->StartButtonClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Question);
    const QString& question = dialogs.shown.at(0).text;
    // The question shows the map command with the content of its file, though that file has not
    // been written at this point.
    EXPECT_TRUE(
        question.contains("The map would not load: \"exec createmap.tarvolin: map q3dm17\""))
        << question.toStdString();
    EXPECT_EQ(dialogs.buttons.at(0), QStringList({"Start anyway", "Cancel"}));
    // Cancelled: nothing started, nothing written, the window stays.
    EXPECT_TRUE(starter.starts.isEmpty());
    EXPECT_FALSE(form->closeRequested());
    EXPECT_FALSE(QFile::exists(game.pathOf("defrag/createmap.tarvolin")));

    form->StartButtonClick();
    EXPECT_EQ(starter.starts.size(), 1);
    EXPECT_TRUE(form->closeRequested());
}

// The counterpart to the test above: two configs beside the same rules and map stay within the
// limits, so Start goes ahead without a question.
TEST_F(StartGame, StartWithinTheEnginesLimitsAsksNothing) {
    game.writeExecutable("quake3.exe", engine);
    make();
    form->gameOptions.ExecutableBox.setItemIndex(0);
    form->mods.ConfigsListBox.setChecked(0, true);
    form->mods.ConfigsListBox.setChecked(1, true);
    chooseMap("q3dm17");
    dialogs.shown.clear();
    form->StartButtonClick();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(starter.starts.size(), 1);
}

} // namespace

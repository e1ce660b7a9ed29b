/*
 * Runs the form against temporary game folders to pin down how the base game is chosen, listed,
 * stored and passed to an engine. Each test writes its archives, engines and settings first and
 * then makes the form, because the form takes its lists from what the folder holds at that time.
 * Clicks are played by setting a control and calling the form's handler, and the results are read
 * from the controls, the recorded starts and the settings file. Where a test makes the form a
 * second time over the same folder, it stands for the next run of the program.
 */
#include "support/ErrorOf.h"
#include "support/FormFixture.h"
#include "support/ProgramFiles.h"
#include "support/TgaPicture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Engines as their files hold them: a program header, then their strings.
QByteArray engineWith(const QByteArray& version) {
    // The NUL on either side makes the version a string of its own, apart from the header's bytes.
    return Elf().bytes() + '\0' + version + '\0';
}
const QByteArray ioq3 = engineWith("ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian");
const QByteArray quake3e = engineWith("Q3 1.32e");

class BaseGameChoice : public FormFixture {
protected:
    void store(const QStringList& lines) { game.write("Tarvolin.ini", crlfLines(lines).toUtf8()); }
    QString settingsText() { return fileText(game.pathOf("Tarvolin.ini")); }
    // Sets the box and then calls the change handler itself. The folder has to be among the box's
    // items, since indexOf gives -1 for one that is not.
    void pickBaseGame(const QString& folder) {
        form->baseGame.BaseGameBox.setItemIndex(
            int(form->baseGame.BaseGameBox.items().indexOf(folder)));
        form->baseGame.BaseGameBoxChange();
    }
    // Moves the selection without calling a handler; planStart and the start button pick the
    // engine up from the box.
    void selectEngine(const QString& name) {
        form->gameOptions.ExecutableBox.setItemIndex(
            int(form->gameOptions.ExecutableBox.items().indexOf(name)));
    }
    // An OpenArena game folder: its base game with maps, a title and a picture, and one mod.
    void writeOpenArena() {
        game.writeFilledArchive(
            "baseoa/pak0.pk3",
            {{"maps/oa_dm1.bsp", {}},
             {"scripts/arenas.txt", "{ map \"oa_dm1\" longname \"Dark Reign\" type \"ffa\" }"},
             {"levelshots/oa_dm1.tga", tgaPicture(64, 48)}});
        // The second archive makes the map list depend on reading more than the first one of a
        // folder.
        game.writeArchive("baseoa/pak1-maps.pk3", {"maps/oa_ctf2.bsp"});
        game.writeArchive("mymod/mymod.pk3", {"maps/mymap.bsp"});
        // Lies beside the archive, not in it, and becomes row 0 of ConfigsListBox once mymod is
        // selected.
        game.write("mymod/a.cfg");
    }
};

TEST_F(BaseGameChoice,
       TheGameFoldersBaseGameIsChosenListedFirstAndARememberedOneThatVanishedIsTold) {
    // A chosen baseoa leads modList, while a chosen baseq3 keeps its place in the scan's order and
    // shows as "Quake lll Arena". offered holds folder names, modList holds titles where there are
    // some, so the same folder can read differently in the two. In report, %1 stands for the game
    // folder's path.
    const struct {
        const char* name;
        QStringList files;
        QString stored; // BaseGame= in Tarvolin.ini; none when empty
        QString chosen;
        QStringList offered;
        QStringList modList;
        QString report;
    } cases[] = {
        {"quake3",
         {"baseq3/pak0.pk3", "aamod/a.pk3"},
         "",
         "baseq3",
         {"aamod", "baseq3"},
         {"aamod", "Quake lll Arena"},
         ""},
        {"openarena",
         {"baseoa/pak0.pk3", "aamod/a.pk3", "baseoa/description.txt"},
         "",
         "baseoa",
         {"aamod", "baseoa"},
         {"OpenArena", "aamod"},
         ""},
        {"both",
         {"baseq3/pak0.pk3", "baseoa/pak0.pk3", "aamod/a.pk3"},
         "",
         "baseq3",
         {"aamod", "baseoa", "baseq3"},
         {"aamod", "baseoa", "Quake lll Arena"},
         ""},
        {"both-baseoa-remembered",
         {"baseq3/pak0.pk3", "baseoa/pak0.pk3", "aamod/a.pk3"},
         "baseoa",
         "baseoa",
         {"aamod", "baseoa", "baseq3"},
         {"baseoa", "aamod", "Quake lll Arena"},
         ""},
        // Any folder holding archives may be chosen.
        {"mod-remembered",
         {"baseq3/pak0.pk3", "aamod/a.pk3"},
         "aamod",
         "aamod",
         {"aamod", "baseq3"},
         {"aamod", "Quake lll Arena"},
         ""},
        {"remembered-vanished",
         {"baseoa/pak0.pk3", "aamod/a.pk3", "basewop/readme.txt"},
         "basewop",
         "baseoa",
         {"aamod", "baseoa"},
         {"baseoa", "aamod"},
         "The base game \"basewop\" chosen before holds no archive (.pk3) any more in "
         "\"%1/basewop\", so the base game is \"baseoa\" again."},
        // Nothing holds the engine's own; the box still shows it.
        {"mods-alone", {"aamod/a.pk3"}, "", "baseq3", {"baseq3", "aamod"}, {"aamod"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a folder and a form of its own, so nothing remembered by one case
        // reaches the next.
        const GameFolder folder;
        // The text of description.txt is the title the mod list shows for its folder; the other
        // files need only exist.
        for (const QString& file : c.files)
            folder.write(file, file.endsWith("description.txt") ? "OpenArena" : "");
        if (!c.stored.isEmpty())
            folder.write("Tarvolin.ini",
                         crlfLines({"[Configuration]", "BaseGame=" + c.stored}).toUtf8());
        TMForm made(locationOf(folder), dialogs, starter, english);
        made.FormCreate();
        // The choice is settled before FormShow runs, so a vanished folder has already been
        // replaced here, though nobody has been told yet.
        EXPECT_EQ(made.baseGame.folder(), c.chosen);
        EXPECT_EQ(made.baseGame.BaseGameBox.items(), c.offered);
        EXPECT_EQ(made.baseGame.BaseGameBox.text(), c.chosen);
        EXPECT_EQ(made.mods.ModList.items(), c.modList);
        EXPECT_EQ(made.mods.ModList.itemIndex(), 0);
        // The report leaves FormShow as an error, and no error counts as an empty text. The empty
        // report skips arg, which warns when a string has no place marker.
        EXPECT_EQ(errorOf([&] { made.FormShow(); }).value_or(QString()),
                  c.report.isEmpty() ? QString() : c.report.arg(folder.path()));
    }
}

TEST_F(BaseGameChoice, OnOpenArenaGetListsTheBaseGamesMapsUnderTheModsWithTheirTitles) {
    writeOpenArena();
    game.writeExecutable("ioq3ded", ioq3);
    make();
    clickMod("mymod");
    form->GetButtonClick();
    // Row 0 is a heading, and the maps of the mod and of both base game archives follow in one
    // list.
    EXPECT_EQ(form->maps.MapBox.items(),
              QStringList({"-=List of maps=-", "mymap", "oa_ctf2", "oa_dm1"}));
    const int dm1 = int(form->maps.MapBox.items().indexOf("oa_dm1"));
    // The source is the archive that holds the map, here one of the base game although mymod is
    // selected.
    EXPECT_EQ(form->maps.mapSource(dm1), game.pathOf("baseoa/pak0.pk3"));
    // Titles and pictures are loaded in the background, so the test has to wait before it asks for
    // one.
    form->maps.art.waitUntilIdle();
    const std::optional<MapTitle> title = form->maps.art.title("oa_dm1");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->longname(), "Dark Reign");
    // The first request finds no picture yet but sets its loading going; after another wait the
    // same call delivers it.
    ASSERT_FALSE(form->maps.art.picture("oa_dm1"));
    form->maps.art.waitUntilIdle();
    ASSERT_TRUE(form->maps.art.picture("oa_dm1"));
    EXPECT_EQ(form->maps.art.picture("oa_dm1")->size(), QSize(64, 48));

    // Started on one of them, the engine is told the base game before the mod.
    form->gameOptions.RulesBox.setChecked(false);
    // Row 0 is the a.cfg of mymod, which comes back in the arguments as the +exec.
    form->mods.ConfigsListBox.setChecked(0, true);
    form->maps.MapBox.setItemIndex(dm1);
    form->StartButtonClick();
    ASSERT_EQ(starter.starts.size(), 1);
    EXPECT_EQ(starter.starts.at(0).program, game.pathOf("ioq3ded"));
    EXPECT_EQ(starter.starts.at(0).arguments,
              QStringList({"+set", "com_basegame", "baseoa", "+set", "fs_game", "mymod", "+exec",
                           "a.cfg", "++exec", "createmap.tarvolin"}));
    // The map is not named in the arguments but in this file, written to the folder of the
    // selected mod.
    EXPECT_EQ(fileBytes(game.pathOf("mymod/createmap.tarvolin")), "map oa_dm1");
    EXPECT_FALSE(settingsText().contains("BaseGame")) << "the game folder's own is not stored";
}

TEST_F(BaseGameChoice, EachEngineIsToldTheBaseGameAsItNamesItAndItsTipSaysWhichItIs) {
    writeOpenArena();
    game.writeExecutable("ioq3ded", ioq3);
    game.writeExecutable("quake3e.ded.x64", quake3e);
    game.writeExecutable("start.sh", "#!/bin/sh\nexec ./ioq3ded \"$@\"\n");
    make();
    clickMod("mymod");
    // The two binaries are told apart by the version string inside them. The script has none, so
    // its family is Unknown, yet it still gets a cvar: the one used for ioq3ded.
    const struct {
        QString engine;
        QString tip;
        EngineFamily family;
        QString cvar;
    } cases[] = {
        {"ioq3ded", "ioquake3 (ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian)", EngineFamily::Ioquake3,
         "com_basegame"},
        {"quake3e.ded.x64", "Quake3e (Q3 1.32e)", EngineFamily::Quake3e, "fs_basegame"},
        {"start.sh", "unknown engine: taken for ioquake3 (a script)", EngineFamily::Unknown,
         "com_basegame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine.toStdString());
        const int index = int(form->gameOptions.ExecutableBox.items().indexOf(c.engine));
        // The tip has two lines: what the engine was recognised as, and the home folder.
        EXPECT_EQ(form->engineTip(index), c.tip +
                                              QStringLiteral("\nHome folder, searched first: ") +
                                              QDir::homePath() + QStringLiteral("/.q3a"));
        selectEngine(c.engine);
        const StartPlan plan = form->planStart();
        EXPECT_EQ(plan.engine, c.family);
        // Only the first six arguments are compared; the base game has to come before fs_game.
        EXPECT_EQ(plan.arguments.mid(0, 6),
                  QStringList({"+set", c.cvar, "baseoa", "+set", "fs_game", "mymod+set"}));
    }
    // No selection and the index just past the three engines both give an empty tip.
    EXPECT_EQ(form->engineTip(-1), "");
    EXPECT_EQ(form->engineTip(3), "");
}

TEST_F(BaseGameChoice, AQuakeIIIStartNamesNoBaseGameWhateverTheEngine) {
    // With both folders there, baseq3 is the default, as the "both" case above shows.
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
    game.writeArchive("baseoa/pak0.pk3", {"maps/oa_dm1.bsp"});
    game.writeExecutable("ioq3ded", ioq3);
    game.writeExecutable("quake3e.ded.x64", quake3e);
    make();
    clickMod("baseq3");
    form->gameOptions.RulesBox.setChecked(false);
    for (const QString engine : {"ioq3ded", "quake3e.ded.x64"}) {
        selectEngine(engine);
        // Neither com_basegame nor fs_basegame may appear, although these engines get one each
        // when the base game is baseoa.
        EXPECT_EQ(form->planStart().arguments, QStringList({"+set", "fs_game", "baseq3", "+"}));
    }
    form->GetButtonClick();
    // The selected mod is the base game itself, so its map is listed once, and nothing from baseoa
    // gets in.
    EXPECT_EQ(form->maps.MapBox.items(), QStringList({"-=List of maps=-", "q3dm17"}));
}

TEST_F(BaseGameChoice, APickedBaseGameLeadsTheModsReplacesTheMapsAndIsRememberedUntilTheDefault) {
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
    writeOpenArena();
    game.writeArchive("aamod/aamod.pk3", {"maps/amap.bsp"});
    game.write("aamod/a.cfg");
    game.writeExecutable("ioq3ded", ioq3);
    make();
    // The default baseq3 is not moved to the front; it stands where its folder name sorts, between
    // baseoa and mymod.
    EXPECT_EQ(form->mods.ModList.items(),
              QStringList({"aamod", "baseoa", "Quake lll Arena", "mymod"}));
    clickMod("aamod");
    form->mods.ConfigsListBox.setChecked(0, true);
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.items(), QStringList({"-=List of maps=-", "amap", "q3dm17"}));

    pickBaseGame("baseoa");
    EXPECT_EQ(form->mods.ModList.items(),
              QStringList({"baseoa", "aamod", "Quake lll Arena", "mymod"}));
    EXPECT_EQ(form->mods.selectedFolder(), "aamod") << "the selection moves with its mod";
    // The row has gone from 0 to 1 because baseoa was put in front; a selection kept by index
    // would now mean baseoa.
    EXPECT_EQ(form->mods.ModList.itemIndex(), 1);
    EXPECT_EQ(form->mods.lastModIndex(), 1);
    EXPECT_EQ(form->mods.checkedConfigs(), QStringList({"a.cfg"}));
    // The maps of the old base game are dropped at once, and the list stays at its heading until
    // the next click on Get.
    EXPECT_EQ(form->maps.MapBox.items(), QStringList({"-=List of maps=-"}));
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.items(),
              QStringList({"-=List of maps=-", "amap", "oa_ctf2", "oa_dm1"}));

    form->gameOptions.RulesBox.setChecked(false);
    form->StartButtonClick();
    ASSERT_EQ(starter.starts.size(), 1);
    EXPECT_EQ(starter.starts.at(0).arguments,
              QStringList({"+set", "com_basegame", "baseoa", "+set", "fs_game", "aamod", "+exec",
                           "a.cfg", "+"}));
    // The line breaks on both sides make this match a whole line. Starting the engine has stored
    // the settings, with no call to SaveSettings.
    EXPECT_TRUE(settingsText().contains("\r\nBaseGame=baseoa\r\n"));

    // The next run chooses it again, and the mod at its new place.
    make();
    // The form is new here, so folder, selection and check mark can come only from the settings
    // file.
    EXPECT_EQ(form->baseGame.folder(), "baseoa");
    EXPECT_EQ(form->mods.selectedFolder(), "aamod");
    EXPECT_EQ(form->mods.ModList.itemIndex(), 1);
    EXPECT_EQ(form->mods.checkedConfigs(), QStringList({"a.cfg"}));

    // Back to the game folder's own: the key is emptied, and the scan's order comes back.
    pickBaseGame("baseq3");
    EXPECT_EQ(form->mods.ModList.items(),
              QStringList({"aamod", "baseoa", "Quake lll Arena", "mymod"}));
    EXPECT_EQ(form->mods.selectedFolder(), "aamod");
    // Nothing is started after this pick, so the settings have to be saved by hand.
    form->SaveSettings();
    // The line break straight after the "=" shows that the value is empty, not merely that the key
    // is there.
    EXPECT_TRUE(settingsText().contains("\r\nBaseGame=\r\n"));
    make();
    EXPECT_EQ(form->baseGame.folder(), "baseq3");
}

TEST_F(BaseGameChoice, PickingTheSameBaseGameAgainChangesNothing) {
    writeOpenArena();
    make();
    clickMod("mymod");
    form->GetButtonClick();
    // A real change of base game would cut this list down to its heading, as the test above shows,
    // so an unchanged list proves that the pick was ignored. baseoa is already chosen, being the
    // only base game in the folder.
    const QStringList listed = form->maps.MapBox.items();
    pickBaseGame("baseoa");
    EXPECT_EQ(form->maps.MapBox.items(), listed);
}

} // namespace

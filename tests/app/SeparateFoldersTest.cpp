// Installed in one folder and started from the game folder, Tarvolin keeps its own files (the
// settings, the cvar catalogue, the mods' descriptions and cvar configs) beside its program file
// and finds the game's (mods, engines, configs, maps) in the folder it was started from.
#include "support/SeparateFolders.h"

#include "files/TextFile.h"
#include "launch/EngineOutcome.h"
#include "support/ErrorOf.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray script = "#!/bin/sh\n";

// Names the mod twice, as the last selection and inside the one stored profile, so a file written
// for "zmod" and one for "mymod" can be told apart whichever part of it is read. For "zmod" the
// profile line becomes "Profile0=|fast|quake3.exe|zmod||".
QByteArray settingsOf(const char* mod) {
    return crlfLines({"[Configuration]", "Exe=quake3.exe", QStringLiteral("Mod=%1").arg(mod),
                      "Configs=", "[Profiles]", "Count=1",
                      QStringLiteral("Profile0=|fast|quake3.exe|%1||").arg(mod)})
        .toUtf8();
}

// Puts the same kinds of file in both folders with contents that differ, so that what the form
// shows reveals which folder was read. Tests add their own files first and then create the form
// with make() or build().
class SeparateFoldersTest : public SeparateFolders {
protected:
    SeparateFoldersTest() {
        game.writeExecutable("quake3.exe", script);
        // A mod's archive is found in the game folder and read beside the program, as the map
        // list reads it: each has a copy in both.
        for (const char* archive : {"mymod/m.pk3", "zmod/z.pk3"}) {
            game.writeArchive(archive, {"scripts/x.arena"});
            program.writeArchive(archive, {"scripts/x.arena"});
        }
        // The two folders hold configs of different names: a list showing "elsewhere.cfg" would
        // mean the program's folder had been searched.
        game.write("mymod/fast.cfg");
        program.write("mymod/elsewhere.cfg");
    }

    QString programSettings() const { return program.pathOf("Tarvolin.ini"); }
    QString gameSettings() const { return game.pathOf("Tarvolin.ini"); }
};

// The program folder gets an engine, a mod and a config of its own as decoys. Whole lists are
// compared, so a single entry picked up from there fails the test.
TEST_F(SeparateFoldersTest, ModsEnginesAndConfigsAreFoundInTheWorkingFolder) {
    program.writeExecutable("inprogram.exe", script);
    program.writeArchive("programmod/p.pk3", {"scripts/x.arena"});
    make();
    EXPECT_EQ(form->mods.folders(), QStringList({"mymod", "zmod"}));
    EXPECT_EQ(form->gameOptions.ExecutableBox.items(), QStringList({"quake3.exe"}));
    selectMod("mymod");
    form->mods.ListModConfigs();
    EXPECT_EQ(form->mods.ConfigsListBox.items(), QStringList({"fast.cfg"}));
}

// "mymod" has a description in both folders and shows the one beside the program. "zmod" has one
// in the game folder alone, which must be ignored, so the list falls back to the folder's name.
TEST_F(SeparateFoldersTest, DescriptionsAreReadBesideTheProgram) {
    writeBoth("mymod/description.txt", "Beside the program", "In the game folder");
    game.write("zmod/description.txt", "Only in the game folder");
    build();
    EXPECT_EQ(form->mods.ModList.items(), QStringList({"Beside the program", "zmod"}));
}

TEST_F(SeparateFoldersTest, TheSettingsAreRestoredFromBesideTheProgram) {
    writeBoth("Tarvolin.ini", settingsOf("zmod"), settingsOf("mymod"));
    make();
    EXPECT_EQ(form->mods.selectedFolder(), "zmod");
    EXPECT_EQ(profileRecords(), QStringList({"|fast|quake3.exe|zmod||"}));

    // The stored profile is read from the same file when it is picked.
    selectMod("mymod");
    // The selection was moved to "mymod" just before, so "zmod" at the end can come from nowhere
    // but the picked profile. The handler is called directly after the index is set.
    form->profiles.ProfilesBox.setItemIndex(
        int(form->profiles.ProfilesBox.items().indexOf(QStringLiteral("fast"))));
    form->ProfilesBoxChange();
    EXPECT_EQ(form->mods.selectedFolder(), "zmod");
}

TEST_F(SeparateFoldersTest, OnlyAnOversizedSettingsFileBesideTheProgramIsReported) {
    game.write("Tarvolin.ini");
    // One byte past the limit is the smallest size that counts as oversized. The copy in the game
    // folder must not matter, so showing the form gives no error.
    EXPECT_TRUE(QFile::resize(gameSettings(), TextFile::defaultLimit + 1));
    make();
    EXPECT_EQ(errorOf([&] { form->FormShow(); }), std::nullopt);

    program.write("Tarvolin.ini");
    // The oversized game copy is still there in this half, which is why the message is checked for
    // the full path of the file beside the program and not just for its name.
    EXPECT_TRUE(QFile::resize(programSettings(), TextFile::defaultLimit + 1));
    make();
    const std::optional<QString> error = errorOf([&] { form->FormShow(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(programSettings())) << error->toStdString();
}

// Neither folder holds a settings file at the start, so the game folder still having none
// afterwards shows that creating a profile wrote nothing there.
TEST_F(SeparateFoldersTest, ProfilesAreWrittenBesideTheProgram) {
    make();
    selectMod("zmod");
    form->profiles.ProfileNameEdit.setText("fast");
    form->CreateButtonClick();
    EXPECT_TRUE(fileText(programSettings()).contains("|fast|quake3.exe|zmod|"));
    EXPECT_FALSE(QFileInfo::exists(gameSettings()));
}

TEST_F(SeparateFoldersTest, TheClearButtonsChangeOnlyTheSettingsBesideTheProgram) {
    const QByteArray stored =
        crlfLines({"[Configuration]", "Exe=quake3.exe", "Mod=zmod", "Configs=|fast.cfg|",
                   "[CommandLine]", "String0=set sv_fps 125"})
            .toUtf8();
    // Each case pairs a button with a piece of the stored text that its click must remove: the
    // history button, for instance, must take "sv_fps" out of the file.
    const struct {
        const char* button;
        std::function<void(ProgramOptionsPage&)> click;
        const char* gone;
    } cases[] = {
        {"history", [](ProgramOptionsPage& page) { page.ClearCMDButtonClick(); }, "sv_fps"},
        {"mod", [](ProgramOptionsPage& page) { page.ClearModButtonClick(); }, "Mod=zmod"},
        {"configs", [](ProgramOptionsPage& page) { page.ClearConfigsButtonClick(); }, "|fast.cfg|"},
    };
    for (const auto& c : cases) {
        // Both files are written afresh and a new form is made for each case, as the click before
        // has already changed the copy beside the program.
        writeBoth("Tarvolin.ini", stored, stored);
        make();
        c.click(form->programOptions);
        EXPECT_FALSE(fileBytes(programSettings()).contains(c.gone)) << c.button;
        // The game's copy is compared byte for byte, so even a rewrite with the same settings in
        // another layout would fail.
        EXPECT_EQ(fileBytes(gameSettings()), stored) << c.button;
    }
}

TEST_F(SeparateFoldersTest, StartSavesBesideTheProgramAndLeavesTheMapFileAndLogInTheGameFolder) {
    game.write("baseq3/maps/inwork.bsp");
    make();
    selectMod("mymod");
    form->GetButtonClick();
    form->maps.MapBox.setItemIndex(int(form->maps.MapBox.items().indexOf("inwork")));
    // Row 0 is the list's heading and a name that is not found gives -1, so an index above 0 means
    // a real map is chosen. Without one, Start would have no map command to write.
    ASSERT_GT(form->maps.MapBox.itemIndex(), 0);

    form->StartButtonClick();
    ASSERT_EQ(logged.starts.size(), 1);
    EXPECT_EQ(logged.starts.at(0).program, game.pathOf("quake3.exe"));
    EXPECT_EQ(logged.starts.at(0).workingFolder, game.path());
    EXPECT_EQ(logged.logPaths, QStringList({game.pathOf(EngineLogName)}));
    // The map command file has to be where the engine looks for it, under the game folder's mod,
    // although the settings saved by the same press go beside the program.
    EXPECT_EQ(fileBytes(game.pathOf("mymod/createmap.tarvolin")), "map inwork");
    EXPECT_FALSE(QFileInfo::exists(program.pathOf("mymod/createmap.tarvolin")));
    EXPECT_TRUE(fileText(programSettings()).contains("Mod=mymod"));
    EXPECT_FALSE(QFileInfo::exists(gameSettings()));
}

// Four sources tell the rules apart. The loose map in the game folder is listed and the one beside
// the program is not; "pak0.pk3" is found in the game folder but its entries come from the
// program's copy; an archive that exists beside the program alone is never found.
TEST_F(SeparateFoldersTest, GetSearchesTheWorkingFolderAndReadsTheArchivesBesideTheProgram) {
    game.write("baseq3/maps/inwork.bsp");
    program.write("baseq3/maps/inprogram.bsp");
    game.writeArchive("baseq3/pak0.pk3", {"maps/gamecopy.bsp"});
    program.writeArchive("baseq3/pak0.pk3", {"maps/programcopy.bsp"});
    program.writeArchive("baseq3/onlybesideprogram.pk3", {"maps/unsearched.bsp"});
    build();
    selectMod("mymod");
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.items(),
              QStringList({"-=List of maps=-", "inwork", "programcopy"}));
}

TEST_F(SeparateFoldersTest, AnArchiveMissingBesideTheProgramIsNamedThere) {
    game.writeArchive("baseq3/pak0.pk3", {"maps/gamecopy.bsp"});
    game.write("baseq3/maps/inwork.bsp");
    build();
    selectMod("mymod");
    // Get reports the unreadable archive and still fills the list: the loose map must be there
    // after the error.
    const std::optional<QString> error = errorOf([&] { form->GetButtonClick(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(program.pathOf("baseq3/pak0.pk3"))) << error->toStdString();
    EXPECT_FALSE(error->contains(game.path())) << error->toStdString();
    EXPECT_TRUE(form->maps.MapBox.items().contains("inwork"));
}

TEST_F(SeparateFoldersTest, TheCatalogueIsReadOnlyBesideTheProgram) {
    game.writeCatalogue();
    make();
    EXPECT_FALSE(form->tuning.MorvexPage.isEnabled());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).text,
              "File cvarlist.ini not found!\nMorvex page will be unavailable!");

    // The message from the first form would otherwise still be recorded and hide whether the
    // second form, which finds its catalogue, shows one.
    dialogs.shown.clear();
    program.writeCatalogue();
    make();
    EXPECT_TRUE(form->tuning.MorvexPage.isEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SeparateFoldersTest, TheModsCvarConfigIsLoadedAndSavedBesideTheProgram) {
    program.writeCatalogue();
    const QByteArray inGame = "seta com_maxfps \"333\"\r\n";
    writeBoth("mymod/morvex_config.cfg", "seta com_maxfps \"125\"\r\n", inGame);
    make();
    selectMod("mymod");
    form->mods.ModListClick();
    // The game's copy says 333, so 125 shows which file was loaded. The table gives the value with
    // three decimals.
    EXPECT_EQ(form->tuning.MorvexCvarTable.value(1), "125.000");

    // An empty answer is queued for the file dialog; what matters here is the folder the dialog is
    // asked to open in.
    dialogs.files.push_back({});
    form->MorvexLoadButtonClick();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests.at(0).initialFolder, program.pathOf("mymod"));

    // With the loaded file removed, the one found afterwards must have been written by the save
    // and cannot be the earlier copy. The 125 it holds comes from the table.
    QFile::remove(program.pathOf("mymod/morvex_config.cfg"));
    form->MorvexSaveButtonClick();
    EXPECT_TRUE(fileText(program.pathOf("mymod/morvex_config.cfg")).contains("125"));
    EXPECT_EQ(fileBytes(game.pathOf("mymod/morvex_config.cfg")), inGame);
}

} // namespace

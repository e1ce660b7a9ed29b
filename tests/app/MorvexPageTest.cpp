/*
 * Checks the Morvex page from the catalogue to the saved config. The catalogue decides which rows
 * exist and the values they start from; the selected mod's morvex_config.cfg, or files chosen with
 * Load, then set values over those. Rows that no file has set and the player has not changed carry
 * a mark, and Save leaves them out. Tests write their files first, since building the form reads
 * them, and then compare the table, the recorded dialogs and the bytes on disk. Choosing a mod
 * starts again from the minima, so values must not leak from one mod to the next.
 */
#include "support/ErrorOf.h"
#include "support/FormFixture.h"
#include "tuning/CvarConfigReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class MorvexPage : public FormFixture {
protected:
    // Writes the two mods but does not build the form, because each test has to add its own
    // catalogue and configs first.
    MorvexPage() {
        game.write("mymod/m.pk3");
        game.write("zmod/z.pk3");
    }

    // 0 gives the cvar names and any other number the values. It starts at row 1, since row 0
    // holds the titles.
    QStringList column(int which) const {
        QStringList texts;
        for (int row = 1; row < form->tuning.MorvexCvarTable.rowCount(); ++row)
            texts.append(which == 0 ? form->tuning.MorvexCvarTable.key(row)
                                    : form->tuning.MorvexCvarTable.value(row));
        return texts;
    }

    void select(int row) { form->tuning.MorvexCvarTable.userSelect(0, row); }
    // The description field's lines as one text.
    QString info() const { return form->tuning.MorvexCvarInfo.lines().join(u' '); }
};

// Three entries fall out: one with a step of 0, one whose step of 1.5 is larger than its range of
// 1, and one whose minimum equals its maximum. The rest keep the order of the catalogue, not of
// the alphabet.
TEST_F(MorvexPage, RowsComeFromValidEntriesInSlotOrderAndStartAtTheirMinima) {
    game.writeCatalogue({"zeta:1:5:1", "bad_step:0:5:0", "alpha:0.5:2:0.5", "narrow:0:1:1.5",
                         "same:3:3:1", "last:-2:10:3"});
    // Both mods get the same config, so the expected values hold whichever of them the form shows
    // at the start.
    game.write("mymod/morvex_config.cfg", "seta alpha \"1.25\"\r\n");
    game.write("zmod/morvex_config.cfg", "seta alpha \"1.25\"\r\n");
    make();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(form->tuning.MorvexPage.isEnabled());
    EXPECT_EQ(column(0), QStringList({"zeta", "alpha", "last"}));
    EXPECT_EQ(column(1), QStringList({"1.000", "1.250", "-2.000"}));
    EXPECT_EQ(form->tuning.MorvexValue.text(), "1.000");
    // No row is selected yet, but the limits are already those of the last valid entry. They are
    // kept as whole thousandths, so -2, 10 and 3 become -2000, 10000 and 3000.
    EXPECT_EQ(form->tuning.selectedCvar().row, 0);
    EXPECT_EQ(form->tuning.selectedCvar().minimum, -2000);
    EXPECT_EQ(form->tuning.selectedCvar().maximum, 10000);
    EXPECT_EQ(form->tuning.selectedCvar().step, 3000);
    // The display step moved the track bar, but before a selection nothing is written back.
    EXPECT_EQ(form->tuning.MorvexTrackBar.position(), 1);
    EXPECT_EQ(form->tuning.MorvexCvarTable.key(0), "Cvar");
    EXPECT_EQ(form->tuning.MorvexCvarTable.value(0), "Value");
}

TEST_F(MorvexPage, WithoutUsableCvarsThePageIsDisabledWithAMessage) {
    struct Case {
        const char* name;
        std::function<void()> writeCatalogue;
        QString message;
    };
    const QString unusable = "The correct cvars were not found!\nMorvex page will be unavailable!";
    // The case without a catalogue has to come first, as the later ones leave cvarlist.ini in the
    // folder. In the last case one step is larger than its range and one minimum lies above its
    // maximum.
    const Case cases[] = {
        {"no catalogue", [] {}, "File cvarlist.ini not found!\nMorvex page will be unavailable!"},
        {"count missing",
         [&] {
             game.write("cvarlist.ini", "[cvars]\r\ncvar0=a\r\n[a]\r\nmin=0\r\nmax=1\r\ninc=1\r\n");
         },
         unusable},
        {"count zero", [&] { game.writeCatalogue({"a:0:1:1"}, "0"); }, unusable},
        {"count negative", [&] { game.writeCatalogue({"a:0:1:1"}, "-1"); }, unusable},
        {"only invalid entries",
         [&] {
             game.writeCatalogue({"a:0:1:2", "b:1:0:1"});
         },
         unusable},
    };
    for (const Case& c : cases) {
        // The same dialogs serve every case, so messages of the previous case have to go before
        // the count is checked.
        dialogs.shown.clear();
        c.writeCatalogue();
        make();
        EXPECT_FALSE(form->tuning.MorvexPage.isEnabled()) << c.name;
        ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Message) << c.name;
        EXPECT_EQ(dialogs.shown.at(0).caption, "Attention!!!") << c.name;
        EXPECT_EQ(dialogs.shown.at(0).text, c.message) << c.name;
        // The title row and one empty row: the table is not left with titles alone.
        EXPECT_EQ(form->tuning.MorvexCvarTable.rowCount(), 2) << c.name;
        EXPECT_EQ(form->tuning.MorvexCvarTable.key(1), "") << c.name;
        EXPECT_EQ(form->tuning.MorvexValue.text(), "") << c.name;
        EXPECT_TRUE(info().contains("cvarlist.ini")) << c.name << ": the page says why";
    }
}

// Values are kept as thousandths in 32 bits, so 3000000 would need 3,000,000,000 where
// 2,147,483,647 is the most. "1e1" is only 10, but it is refused for its exponent. Such entries
// are named in a message, and the sound ones around them still load.
TEST_F(MorvexPage, ACatalogueNumberThePageCannotHoldLeavesOutItsCvarByNameAndTheRestLoad) {
    game.writeCatalogue({"a:0:10:1", "b:0:3000000:1", "c:0:10:1", "d:-1e300:1:1", "e:0:1e1:1"});
    const QByteArray config = "seta a 7 // mine\r\nseta b 5\r\nseta c \"3\"\r\n";
    game.write("mymod/morvex_config.cfg", config);
    game.write("zmod/morvex_config.cfg", config);
    make();
    EXPECT_EQ(column(0), QStringList({"a", "c"}));
    EXPECT_EQ(column(1), QStringList({"7.000", "3.000"}));
    EXPECT_TRUE(form->tuning.MorvexPage.isEnabled());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Message);
    EXPECT_EQ(dialogs.shown.at(0).caption, "Attention!!!");
    EXPECT_EQ(dialogs.shown.at(0).text,
              "These cvars of cvarlist.ini are left out: the page holds numbers from "
              "-2,147,483.648 to 2,147,483.647, written in digits without an exponent.\n"
              "b: max=3000000\nd: min=-1e300\ne: max=1e1");
    // The values the file gives are the player's: a Save writes them back as the game reads them,
    // and the line of the cvar left out stays as it was.
    form->MorvexSaveButtonClick();
    // Saving raises no further message. In the file, a gets its quotes and keeps the comment
    // behind it, while b's line is untouched because b has no row.
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(fileBytes(game.pathOf("mymod/morvex_config.cfg")),
              "seta a \"7\" // mine\r\nseta b 5\r\nseta c \"3\"\r\n");
}

// Two messages come in order: first the cvars left out, then that nothing usable remains.
TEST_F(MorvexPage, ACatalogueOfOnlyNumbersThePageCannotHoldSaysSoAndDisablesThePage) {
    game.writeCatalogue({"b:0:3000000:1"});
    make();
    EXPECT_FALSE(form->tuning.MorvexPage.isEnabled());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown.at(0).text.endsWith("\nb: max=3000000"));
    EXPECT_EQ(dialogs.shown.at(1).text,
              "The correct cvars were not found!\nMorvex page will be unavailable!");
}

TEST_F(MorvexPage, ACataloguePastItsLimitDisablesThePageNamingItsSize) {
    const QString path = game.writeCatalogue({"a:0:10:1"});
    // Stretches the file to 41,943,040 bytes without writing real content; the valid entry at its
    // start must not be used.
    ASSERT_TRUE(QFile::resize(path, qint64(40) * 1024 * 1024));
    make();
    EXPECT_FALSE(form->tuning.MorvexPage.isEnabled());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).caption, "Attention!!!");
    EXPECT_EQ(dialogs.shown.at(0).text,
              QStringLiteral("File cvarlist.ini is too large: \"%1\" is 41,943,040 bytes, more "
                             "than the 33,554,432 it may hold.\nMorvex page will be unavailable!")
                  .arg(path));
    EXPECT_TRUE(info().contains("too large")) << info().toStdString();
    // Refusing the catalogue must leave the file as it was.
    EXPECT_EQ(QFileInfo(path).size(), qint64(40) * 1024 * 1024);
}

TEST_F(MorvexPage, AConfigPastWhatTheGameRunsIsRefusedByNameAndTheOthersStillLoad) {
    game.writeCatalogue({"a:0:10:1", "b:0:10:1"});
    // Past the limit by one byte, its setting last.
    const QByteArray setting = "seta a 9\r\n";
    // The padding and the ten bytes of the setting add up to one byte more than the limit.
    const QString big =
        game.write("zmod/big.cfg", QByteArray(CvarConfigLimit + 1 - setting.size(), ' ') + setting);
    // "seta b 4" with its line end is ten bytes too, so this file is exactly as long as the limit
    // and must still load.
    const QString fits = game.write(
        "zmod/fits.cfg", QByteArray(CvarConfigLimit - setting.size(), ' ') + "seta b 4\r\n");
    make();
    clickMod("zmod");
    dialogs.files = {{big, fits}};
    form->MorvexLoadButtonClick();
    // The refused file changes nothing, so a stays at its minimum, and the file chosen after it is
    // still read.
    EXPECT_EQ(column(1), QStringList({"0.000", "4.000"}));
    // The file chooser, then the refusal.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.at(1).kind, FakeDialogs::Shown::Message);
    EXPECT_EQ(dialogs.shown.at(1).text,
              QStringLiteral("The cvar config \"%1\" is 64,513 bytes, more than the 64,512 bytes "
                             "the game runs from a config: it would overflow the game's command "
                             "buffer, and none of it would run.\nIts values are not shown.")
                  .arg(big));
}

TEST_F(MorvexPage, ChoosingAnotherModReloadsItsConfigFromTheMinima) {
    game.writeCatalogue({"a:0:10:1", "b:1:10:1"});
    game.write("mymod/morvex_config.cfg", "seta a \"4\"\r\nseta b \"5\"\r\n");
    game.write("zmod/morvex_config.cfg", "seta b 9.5\r\n");
    make();
    clickMod("mymod");
    EXPECT_EQ(column(1), QStringList({"4.000", "5.000"}));
    // zmod does not set a, so a must show its minimum of 0 and not the 4 left from mymod.
    clickMod("zmod");
    EXPECT_EQ(column(1), QStringList({"0.000", "9.500"}));
}

// The files are read in the order chosen, so b ends with the second file's 8, while a keeps the 2
// from the first. The missing third file does not undo what was read, and c, set by none, keeps
// its minimum.
TEST_F(MorvexPage, LoadReadsEveryChosenFileInTurnOverTheValuesShown) {
    game.writeCatalogue({"a:0:10:1", "b:1:10:1", "c:0:10:1"});
    make();
    clickMod("zmod");
    const QString first = game.write("zmod/first.cfg", "seta a 2\r\nseta b 3\r\n");
    const QString second = game.write("zmod/second.cfg", "seta b 8\r\n");
    dialogs.files = {{first, second, game.pathOf("zmod/missing.cfg")}};
    form->MorvexLoadButtonClick();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests.at(0).initialFolder, game.pathOf("zmod"));
    EXPECT_EQ(dialogs.fileRequests.at(0).filter, "cfg files|*.cfg");
    EXPECT_EQ(dialogs.fileRequests.at(0).defaultExtension, ".cfg");
    EXPECT_TRUE(dialogs.fileRequests.at(0).multiSelect);
    EXPECT_EQ(column(1), QStringList({"2.000", "8.000", "0.000"}));

    // An empty choice from the file dialog leaves the values as they are.
    dialogs.files = {{}};
    form->MorvexLoadButtonClick();
    EXPECT_EQ(column(1), QStringList({"2.000", "8.000", "0.000"}));
}

TEST_F(MorvexPage, SaveWritesTheValuesShownIntoTheSelectedMod) {
    game.writeCatalogue({"Com_MaxFps:30:250:5", "cg_fov:90:130:1"});
    game.write("zmod/morvex_config.cfg",
               "// mine\r\nSETA Com_MaxFps \"125\"\r\nseta other \"1\"\r\n");
    make();
    clickMod("zmod");
    select(1);
    // One step of 5 takes 125 to 130. Save changes just that number in the file: the spelling
    // "SETA", the comment and the unknown setting stay.
    form->tuning.MorvexUpDownClick(UpDown::Arrow::Next);
    form->MorvexSaveButtonClick();
    // cg_fov, which the file does not set and the player did not change, stays the game's.
    EXPECT_EQ(fileBytes(game.pathOf("zmod/morvex_config.cfg")),
              "// mine\r\nSETA Com_MaxFps \"130\"\r\nseta other \"1\"\r\n");

    // Going to the other mod and back makes the page read the saved file again, so 130 comes from
    // disk and not from the table.
    clickMod("mymod");
    EXPECT_EQ(column(1), QStringList({"30.000", "90.000"}));
    clickMod("zmod");
    EXPECT_EQ(column(1), QStringList({"130.000", "90.000"}));
}

// The last setting of a cvar wins, whatever the letter case of its name and whether it uses "set"
// or "seta", so cg_fov shows 100 and r_gamma 1.4. The commented line does not count, and r_gamma2
// is a different cvar despite the shared beginning.
TEST_F(MorvexPage, ShowsWhatTheGameEndsWithAndAPlainSaveKeepsThePlayersValues) {
    game.writeCatalogue({"com_maxfps:30:250:5", "cg_fov:90:130:1", "r_gamma:0.8:2:0.1"});
    const QByteArray config = "seta com_maxfps \"125\" // fps\r\n"
                              "SETA CG_FOV 110\r\n"
                              "set r_gamma \"1.2\"\r\n"
                              "  seta r_gamma \"1.4\"\r\n"
                              "seta  cg_fov \"100\"\r\n"
                              "//seta cg_fov 120\r\n"
                              "seta r_gamma2 \"1.5\"\r\n";
    game.write("zmod/morvex_config.cfg", config);
    make();
    clickMod("zmod");
    EXPECT_EQ(column(1), QStringList({"125.000", "100.000", "1.400"}));
    form->MorvexSaveButtonClick();
    // Each line that sets a cvar of the table gets the final value, so the earlier 110 becomes
    // "100" and 1.2 becomes "1.4". Commands, spacing and comments stay as written.
    EXPECT_EQ(fileBytes(game.pathOf("zmod/morvex_config.cfg")), "seta com_maxfps \"125\" // fps\r\n"
                                                                "SETA CG_FOV \"100\"\r\n"
                                                                "set r_gamma \"1.4\"\r\n"
                                                                "  seta r_gamma \"1.4\"\r\n"
                                                                "seta  cg_fov \"100\"\r\n"
                                                                "//seta cg_fov 120\r\n"
                                                                "seta r_gamma2 \"1.5\"\r\n");
    clickMod("mymod");
    clickMod("zmod");
    EXPECT_EQ(column(1), QStringList({"125.000", "100.000", "1.400"}));
}

QList<bool> notSet(const TuningPage& page) {
    QList<bool> marks;
    for (int row = 1; row < page.MorvexCvarTable.rowCount(); ++row)
        marks.append(page.MorvexCvarTable.isPlaceholder(row));
    return marks;
}

TEST_F(MorvexPage, RowsTheFileDoesNotSetAreShownAsNotSetUntilThePlayerChangesThem) {
    game.writeCatalogue({"a:0:10:1:first", "b:1:10:1", "c:0:10:1"});
    game.write("zmod/morvex_config.cfg", "seta b 5\r\n");
    make();
    clickMod("zmod");
    EXPECT_EQ(column(1), QStringList({"0.000", "5.000", "0.000"}));
    EXPECT_EQ(notSet(form->tuning), QList<bool>({true, false, true}));
    select(1);
    // An unset cvar shows its description first and then a note that the file does not set it.
    const QStringList described = form->tuning.MorvexCvarInfo.lines();
    ASSERT_GT(described.size(), 2);
    EXPECT_EQ(described.front(), "first");
    EXPECT_TRUE(described.join(u' ').contains("Not set in morvex_config.cfg"));
    // The value is at its minimum of 0, so stepping down has no effect and the mark has to stay.
    form->tuning.MorvexUpDownClick(UpDown::Arrow::Previous);
    EXPECT_EQ(notSet(form->tuning), QList<bool>({true, false, true}))
        << "an arrow that changes nothing at the bound is no change";
    form->tuning.MorvexUpDownClick(UpDown::Arrow::Next);
    EXPECT_EQ(notSet(form->tuning), QList<bool>({false, false, true}));
    // Once the value counts as set, the note goes and the plain description is left.
    EXPECT_EQ(form->tuning.MorvexCvarInfo.lines(), QStringList({"first"}));
    // Row 1 is set already; the track bar move on row 3 then shows that the bar clears the mark as
    // the arrows do.
    form->tuning.MorvexTrackBar.userMove(4);
    select(3);
    form->tuning.MorvexTrackBar.userMove(2);
    EXPECT_EQ(notSet(form->tuning), QList<bool>({false, false, false}));

    // Load marks what the loaded file sets; a mod chosen again starts over.
    clickMod("mymod");
    EXPECT_EQ(notSet(form->tuning), QList<bool>({true, true, true}));
    // The loaded file sets c alone, so the marks on a and b have to stay.
    dialogs.files = {{game.write("mymod/other.cfg", "seta c 3\r\n")}};
    form->MorvexLoadButtonClick();
    EXPECT_EQ(notSet(form->tuning), QList<bool>({true, true, false}));
}

// Five steps of 0.5 from the minimum of 0.5 make 3, written without the zeros the table shows. The
// two cvars not touched must not reach the new file, as that would force their minima on the game.
TEST_F(MorvexPage, OneEditAndSaveOnAModWithoutTheFileWritesExactlyOneLine) {
    game.writeCatalogue({"s_volume:0:1:0.1", "sensitivity:0.5:20:0.5", "m_pitch:-0.1:0.1:0.01"});
    game.write("zmod/mine.cfg");
    make();
    clickMod("zmod");
    // Checked before the save to show that listing the new config does not lose the marks already
    // there.
    form->mods.ConfigsListBox.setChecked(0, true);
    select(2);
    for (int i = 0; i < 5; ++i)
        form->tuning.MorvexUpDownClick(UpDown::Arrow::Next);
    form->MorvexSaveButtonClick();
    EXPECT_EQ(fileBytes(game.pathOf("zmod/morvex_config.cfg")), "seta sensitivity \"3\"\r\n");
    EXPECT_EQ(form->mods.ConfigsListBox.items(), QStringList({"mine.cfg", "morvex_config.cfg"}))
        << "the new config is listed, to be checked";
    EXPECT_TRUE(form->mods.ConfigsListBox.isChecked(0));
    EXPECT_FALSE(form->mods.ConfigsListBox.isChecked(1));
    EXPECT_EQ(info(), "Saved 1 value into zmod/morvex_config.cfg. The game runs it only when it is "
                      "checked on Game Mods.");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MorvexPage, SaveTellsHowManyValuesWentWhereAndWritesNothingWhenNothingIsSet) {
    game.writeCatalogue({"a:0:10:1", "b:1:10:1"});
    game.write("zmod/morvex_config.cfg", "seta a 4\r\nseta b 5\r\n");
    make();
    // mymod has no config and nothing is edited, so there is no value to write, and Save must not
    // leave an empty file behind.
    clickMod("mymod");
    form->MorvexSaveButtonClick();
    EXPECT_FALSE(QFile::exists(game.pathOf("mymod/morvex_config.cfg")));
    EXPECT_EQ(info(),
              "Nothing saved: no value here is set in mymod/morvex_config.cfg or changed on this "
              "page.");

    clickMod("zmod");
    EXPECT_EQ(info(), "") << "a mod change starts over";
    // Finds the config by name, because its index depends on what else the folder holds. As it is
    // checked now, the message after the save leaves out the reminder to check it.
    form->mods.ConfigsListBox.setChecked(
        int(form->mods.ConfigsListBox.items().indexOf("morvex_config.cfg")), true);
    form->MorvexSaveButtonClick();
    // Both values count although neither was edited, since the file already sets them.
    EXPECT_EQ(info(), "Saved 2 values into zmod/morvex_config.cfg.");
    select(1);
    EXPECT_EQ(form->tuning.MorvexCvarInfo.lines(), QStringList({"not found"}))
        << "a selection shows the description again";
}

TEST_F(MorvexPage, WithoutAModTheValuesStartAtTheirMinimaAndSaveWritesNothing) {
    // Declared before the form that uses it, so the folder outlives the form.
    GameFolder bare;
    bare.writeCatalogue({"a:2:10:1"});
    // Built by hand, since the fixture's own folder already holds two mods. It shares the
    // fixture's dialogs, so the messages are recorded in the same place.
    TMForm noMods(locationOf(bare), dialogs, starter, english);
    noMods.FormCreate();
    EXPECT_EQ(noMods.tuning.MorvexCvarTable.value(1), "2.000");
    noMods.MorvexSaveButtonClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).caption, "Attention!!!");
    // The catalogue is still the one file there: without a mod, Save reports the matter and
    // creates no config in the game folder itself.
    EXPECT_EQ(QDir(bare.path()).entryList(QDir::Files), QStringList({"cvarlist.ini"}));

    dialogs.files = {{}};
    noMods.MorvexLoadButtonClick();
    // With no mod folder to start in, the file dialog opens in the game folder.
    EXPECT_EQ(dialogs.fileRequests.at(0).initialFolder, bare.path());
}

} // namespace

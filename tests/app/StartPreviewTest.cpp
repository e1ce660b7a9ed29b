/*
 * Checks that what the player can read or copy before pressing Start agrees with what Start then
 * does. The preview text is taken apart into a program and its commands, while the arguments
 * recorded by the starter are cut into commands by engineCommands() and put in the same wording.
 * The copied command line is run in a real shell with a recording program as the engine, and the
 * arguments it received are compared with the recorded ones. Where Start would refuse, the
 * preview, the copied line and the button have to give the same reason.
 */
#include "launch/EngineCommands.h"
#include "support/ErrorOf.h"
#include "support/FormFixture.h"
#include "support/RawZip.h"
#include "support/Recorder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What the player reads before Start, taken apart: the program, then the commands the engine
// runs, numbered from 1.
struct Preview {
    QString program;
    QStringList commands;
};

Preview readPreview(const QString& text) {
    const QStringList lines = text.split(u'\n');
    Preview preview{lines.value(0), {}};
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString number = QString::number(at) + QStringLiteral("  ");
        EXPECT_TRUE(lines.at(at).startsWith(number)) << lines.at(at).toStdString();
        preview.commands.append(lines.at(at).mid(number.size()));
    }
    return preview;
}

// The commands the engine cuts from the arguments it was started with, the map command file's
// content after the command that runs it, as the player should read them.
QStringList commandsRun(const QStringList& arguments, const QString& mapFile) {
    QStringList commands;
    // No command may be lost to the engine's limits, as the preview is compared with the commands
    // as they were intended.
    for (const EngineCommand& command : engineCommands(arguments).commands) {
        EXPECT_FALSE(command.lost()) << command.intended.toStdString();
        // Two cases are worded differently from the plain command: the one that runs the map
        // command file gets that file's content added, so Start must have written it already, and
        // an empty command is shown as "(empty)".
        commands.append(command.intended == QStringLiteral("exec createmap.tarvolin")
                            ? command.intended + QStringLiteral(": ") +
                                  QString::fromUtf8(fileBytes(mapFile))
                        : command.intended.isEmpty() ? QStringLiteral("(empty)")
                                                     : command.intended);
    }
    return commands;
}

// The arguments the program receives when the line runs in a POSIX shell in the game folder.
std::optional<QStringList> argumentsThroughShell(const QString& folder, const QString& line) {
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    // Waits without a time limit. A line the shell cannot parse ends with a nonzero code and is
    // reported together with the shell's own message.
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
        ADD_FAILURE() << "the shell did not run the line: " << line.toStdString() << "\n"
                      << shell.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const std::optional<Recorded> record = waitForRecord(folder);
    // Removed after each run, so that the next wait cannot be met by the record of an earlier one.
    QFile::remove(folder + QStringLiteral("/args-recorded.txt"));
    if (!record)
        return std::nullopt;
    return record->arguments;
}

class StartPreview : public FormFixture {
protected:
    // The form is made here already, after the files. A test that adds files later has to list
    // them again, by clicking the mod or pressing Get.
    StartPreview() {
        game.writeArchive("baseq3/pak0.pk3",
                          {"maps/q3dm17.bsp", "maps/my map.bsp", QString::fromUtf8("maps/café.bsp"),
                           QString::fromUtf8("maps/карта.bsp")});
        game.writeArchive("defrag/df.pk3", {"scripts/df.arena"});
        game.write("defrag/a.cfg");
        game.write("defrag/My Settings (copy).cfg");
        game.write("defrag/it's.cfg");
        // This engine really runs, but just through the shell; the Start button goes to the
        // recording starter instead.
        engine = installRecorder(game, "quake3.x86");
        make();
        form->gameOptions.ExecutableBox.setItemIndex(0);
    }

    struct Choices {
        QString mod;
        bool rules;
        QStringList configs;
        QString commandLine;
        QString map; // empty: the list's placeholder
    };

    // The order matters: selecting the mod lists its configs, and Get fills the map list, so both
    // have to come before anything is checked or picked by name.
    void choose(const Choices& c) {
        clickMod(c.mod);
        form->GetButtonClick();
        for (const QString& config : c.configs)
            form->mods.ConfigsListBox.setChecked(
                int(form->mods.ConfigsListBox.items().indexOf(config)), true);
        form->gameOptions.RulesBox.setChecked(c.rules);
        form->gameOptions.CommandLine.setText(c.commandLine);
        form->maps.MapBox.setItemIndex(
            c.map.isEmpty() ? 0 : int(form->maps.MapBox.items().indexOf(c.map)));
        ASSERT_EQ(c.map.isEmpty(), form->maps.MapBox.itemIndex() == 0) << c.map.toStdString();
    }

    QString engine;
};

TEST_F(StartPreview, ShowsAndCopiesExactlyWhatStartRuns) {
    // The command lines are full of characters a shell would act on, such as quotes, "$HOME",
    // backslashes, backticks, ";" and "*", and of runs of blanks and tabs. They have to reach the
    // program unchanged, which shows whether the copied line is quoted properly.
    const Choices cases[] = {
        {"defrag", true, {"a.cfg", "My Settings (copy).cfg"}, R"(set name "Big Wolf")", "q3dm17"},
        {"defrag", false, {"it's.cfg"}, R"(set x 'it''s' $HOME \a\\b "a  b")", ""},
        {"defrag", false, {}, "set y `echo hi`; echo |&* ~ =x !\t\ttab", "my map"},
        {"baseq3", true, {}, "", QString::fromUtf8("café")},
        {"baseq3", false, {}, "set a \"\"", QString::fromUtf8("карта")},
    };
    for (const Choices& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString() + " / " + c.map.toStdString());
        const QString mapFile = game.pathOf(c.mod + "/createmap.tarvolin");
        // The case before may have left this file, which would make the check that previewing and
        // copying write nothing fail for no reason.
        QFile::remove(mapFile);
        choose(c);

        const Preview preview = readPreview(form->startPreview());
        const std::optional<QStringList> copied =
            argumentsThroughShell(game.path(), form->startCommandLine());
        EXPECT_FALSE(QFile::exists(mapFile)) << "only Start writes the map command file";

        form->StartButtonClick();
        ASSERT_FALSE(starter.starts.isEmpty());
        const RecordingStarter::Start started = starter.starts.takeLast();
        EXPECT_EQ(preview.program, started.program);
        EXPECT_EQ(started.program, engine);
        // Has to follow the press of Start, as the expected text includes the content of the file
        // that Start writes.
        EXPECT_EQ(preview.commands, commandsRun(started.arguments, mapFile));
        EXPECT_EQ(copied, started.arguments);
        // The arguments end with the file's name exactly when the file exists: the case without a
        // map must have neither.
        EXPECT_EQ(started.arguments.endsWith("createmap.tarvolin"), QFile::exists(mapFile));
    }
}

TEST_F(StartPreview, ShowsTheReasonStartWouldGiveInstead) {
    game.write("defrag/bad\"name.cfg");
    // Lists the mod's configs again, because the form was made before the badly named one was
    // written.
    form->mods.ModListClick();
    const std::function<void()> refusals[] = {
        [&] { form->gameOptions.ExecutableBox.setItemIndex(-1); },
        [&] {
            clickMod("defrag");
            form->mods.ConfigsListBox.setChecked(
                int(form->mods.ConfigsListBox.items().indexOf("bad\"name.cfg")), true);
        },
    };
    // Each round first returns to a choice that can be started, an engine and the base game, so
    // that the refusal comes from the one step added after it.
    for (const auto& refuse : refusals) {
        form->gameOptions.ExecutableBox.setItemIndex(0);
        clickMod("baseq3");
        refuse();
        const QString preview = form->startPreview();
        EXPECT_EQ(errorOf([&] { form->startCommandLine(); }), preview);
        EXPECT_EQ(errorOf([&] { form->StartButtonClick(); }), preview);
        EXPECT_TRUE(preview.startsWith("Cannot start the game.")) << preview.toStdString();
    }
    EXPECT_TRUE(starter.starts.isEmpty());
}

TEST_F(StartPreview, MapGoesOnTheCommandLineWhenItsPlannedFileCannotBeWritten) {
    game.makeFolder("defrag/createmap.tarvolin");
    choose({"defrag", false, {}, "", "q3dm17"});
    // The preview shows the plan without trying to write, so it still names the file. Start finds
    // that it cannot be written and passes the map itself; the "(empty)" command here is what
    // stands between the two plus signs of "++map".
    EXPECT_EQ(
        readPreview(form->startPreview()).commands,
        QStringList({"set fs_game defrag", "(empty)", "exec createmap.tarvolin: map q3dm17"}));
    form->StartButtonClick();
    ASSERT_EQ(starter.starts.size(), 1);
    EXPECT_EQ(starter.starts.at(0).arguments.mid(3), QStringList({"++map", "q3dm17"}));
}

// The bytes of an archive that stores names in code page 437 mean nothing as text; the tip shows
// the name they stand for.
TEST_F(StartPreview, MapFileInAnArchivesOwnBytesShowsTheNameItStandsFor) {
    game.write("baseq3/old.pk3", zipBytes({{"maps/caf\x82s.bsp"}}));
    choose({"defrag", false, {}, "", QString::fromUtf8("cafés")});
    const Preview preview = readPreview(form->startPreview());
    const QString mapFile = game.pathOf("defrag/createmap.tarvolin");
    EXPECT_EQ(preview.commands.last(),
              QString::fromUtf8("exec createmap.tarvolin: map \"cafés\" (the name in the bytes its "
                                "archive stores it in)"));
    form->StartButtonClick();
    // The file keeps the archive's single byte 0x82 while the preview shows "é", so the text shown
    // here is deliberately not the file's content.
    EXPECT_EQ(fileBytes(mapFile), QByteArray("map \"caf\x82s\""));
}

} // namespace

/*
 * Runs the application's start-up with fakes in place of the dialogs and the window, on game
 * folders filled by the tests. runMainWindow builds a form and passes it to a callback that stands
 * for the window; the callback made by Window notes the mods and the number of dialogs so far,
 * then calls shown. Comparing that number with the dialogs recorded at the end tells a report made
 * before the window appeared from one made after it.
 */
#include "app/Startup.h"

#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/GameFolderLocation.h"
#include "support/RecordingStarter.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QByteArray script = "#!/bin/sh\n";

// Stands in for the window: records what the dialogs had shown when it appeared, then tells the
// start-up that it is on screen, twice, as a window may be shown again.
struct Window {
    bool appeared = false;
    QStringList mods;
    // Stays -1 when the callback never runs, because zero is a real result: no dialog before the
    // window.
    qsizetype dialogsBefore = -1;

    // The returned callback holds this object and the dialogs by reference, so both must live
    // until runMainWindow returns.
    ShowAndRun showAndRun(const FakeDialogs& dialogs) {
        return [this, &dialogs](TMForm& form, const std::function<void()>& shown) {
            appeared = true;
            mods = form.mods.ModList.items();
            // Must be read before the first call of shown, since the start-up's pending report
            // comes out once it learns that the window is on screen.
            dialogsBefore = dialogs.shown.size();
            shown();
            // A report repeated by this second call would make the tests that expect exactly one
            // dialog fail.
            shown();
        };
    }
};

TEST(Startup, BuildsTheWindowFromTheGameFolderAndRunsIt) {
    GameFolder game;
    game.write("baseq3/pak0.pk3");
    game.write("defrag/zz.pk3");
    game.write("defrag/description.txt", "DeFRaG");
    game.writeCatalogue();
    FakeDialogs dialogs;
    RecordingStarter starter;
    Window window;
    const int code =
        runMainWindow(locationOf(game), dialogs, starter, window.showAndRun(dialogs), english);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Sorted so that the test does not depend on the order in which folders are found.
    window.mods.sort();
    EXPECT_EQ(window.mods, QStringList({"DeFRaG", "Quake lll Arena"}));
}

TEST(Startup, UnreadableDescriptionsAreListedUnderTheirFolderAndReportedOnceTheWindowShows) {
    GameFolder game;
    game.write("baseq3/pak0.pk3");
    game.write("defrag/zz.pk3");
    game.write("defrag/description.txt", "DeFRaG");
    game.write("cpma/z.pk3");
    game.write("osp/z.pk3");
    game.writeCatalogue();
    QStringList failures;
    // The folders are named in alphabetical order, so failures is already sorted and can be
    // compared with the sorted report at the end.
    for (const QString folder : {"cpma", "osp"}) {
        const QString description = game.pathOf(folder + "/description.txt");
        // Permission bits do not stop root; a FIFO is refused by any user.
        ASSERT_EQ(mkfifo(QFile::encodeName(description).constData(), 0600), 0);
        failures.append(description + ": Not a regular file");
    }
    FakeDialogs dialogs;
    RecordingStarter starter;
    Window window;
    const int code =
        runMainWindow(locationOf(game), dialogs, starter, window.showAndRun(dialogs), english);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(window.appeared);
    // The plain sort goes by character code, which puts capitals first: "Quake lll Arena" comes
    // before "cpma".
    window.mods.sort();
    EXPECT_EQ(window.mods, QStringList({"DeFRaG", "Quake lll Arena", "cpma", "osp"}));
    EXPECT_EQ(window.dialogsBefore, 0) << "reported before the window was shown";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, FakeDialogs::Shown::Error);
    QStringList reported = dialogs.shown[0].text.split(u'\n');
    // Takes the heading off, leaving one line for each folder that failed.
    EXPECT_EQ(reported.takeFirst(), "Some mod descriptions could not be read; those mods are "
                                    "listed under their folder names:");
    // Each once, in whatever order the folders were found; the report's full stop ends the last.
    ASSERT_FALSE(reported.isEmpty());
    // Has to come before the sort, which may move the line that ends with the full stop away from
    // the last place. The check above matters because last() needs a list that is not empty.
    reported.last().chop(1);
    reported.sort();
    EXPECT_EQ(reported, failures);
}

TEST(Startup, StartedFromAFolderWithoutModOrEngineSaysWhereItLookedOnceTheWindowShows) {
    // The program's own folder holds a mod and an engine while the folder started from holds
    // neither. The message must still appear and name the latter, which shows that the search goes
    // by the folder started from.
    GameFolder program;
    program.write("baseq3/pak0.pk3");
    program.writeExecutable("quake3.exe", script);
    program.writeCatalogue();
    GameFolder home;
    // A folder without an archive and an archive outside any folder: neither makes a mod.
    home.write("Documents/notes.txt");
    home.write("loose.pk3");
    FakeDialogs dialogs;
    RecordingStarter starter;
    Window window;
    const GameLocation location{program.pathOf("tarvolin"), home.path()};
    runMainWindow(location, dialogs, starter, window.showAndRun(dialogs), english);
    ASSERT_TRUE(window.appeared);
    EXPECT_EQ(window.dialogsBefore, 0) << "told before the window was shown";
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, FakeDialogs::Shown::Message);
    EXPECT_EQ(dialogs.shown[0].caption, "Tarvolin");
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("No mod and no game executable were found in \"%1\".\nTarvolin "
                             "lists the mods and game executables of the folder it is started "
                             "from, so start it from the game folder.")
                  .arg(home.path()));

    // A mod alone or an engine alone is a game folder: nothing to tell.
    for (const bool withMod : {true, false}) {
        GameFolder game;
        game.writeCatalogue();
        // Each round leaves out one of the two, so a check that demanded both would show a message
        // and fail here.
        if (withMod)
            game.write("baseq3/pak0.pk3");
        else
            game.writeExecutable("quake3.exe", script);
        FakeDialogs quiet;
        Window shown;
        runMainWindow(locationOf(game), quiet, starter, shown.showAndRun(quiet), english);
        EXPECT_TRUE(shown.appeared);
        EXPECT_TRUE(quiet.shown.isEmpty()) << (withMod ? "mod only" : "engine only");
    }
}

TEST(Startup, AnErrorWhileTheWindowRunsIsReportedAndTheExitCodeStaysZero) {
    GameFolder game;
    game.writeCatalogue();
    FakeDialogs dialogs;
    RecordingStarter starter;
    // The callback throws without calling shown, so the one dialog comes from the error itself.
    // The report adds a full stop to the exception's text: "boom" becomes "boom.".
    const int code = runMainWindow(
        locationOf(game), dialogs, starter,
        [](TMForm&, const std::function<void()>&) { throw std::runtime_error("boom"); }, english);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "boom.");
}

TEST(Startup, AFormThatCannotBeMadeIsReportedOnceAndNoWindowAppears) {
    FakeDialogs dialogs;
    Window window;
    // This overload takes a function that makes the form instead of a location and a starter. It
    // throws before there is a form to pass on, so the window's callback is never called and
    // appeared stays false.
    const int code = runMainWindow(
        []() -> std::unique_ptr<TMForm> { throw std::runtime_error("cannot list the folder"); },
        dialogs, window.showAndRun(dialogs));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(window.appeared);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "cannot list the folder.");
}

} // namespace

// Get and the map tip over the player's home folder, where the game keeps what it downloaded.
#include "support/FormFixture.h"
#include "support/ProgramFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Holds the base folder, one mod and a program file. The home folders are made by the tests
// themselves, inside the temporary game folder.
class HomeFolderMaps : public FormFixture {
protected:
    void SetUp() override {
        game.writeCatalogue();
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
        game.writeArchive("osp/osp.pk3", {"maps/ospmap.bsp"});
        // The length of 11 is given because the text starts with a zero byte, at which a plain C
        // string would end: two zero bytes around the nine characters of "ioq3 1.36".
        game.writeExecutable("ioq3ded", Elf().bytes() + QByteArray("\0ioq3 1.36\0", 11));
    }
    // Gives -1 for a map that is not listed; 0 is the placeholder.
    int indexOf(const QString& map) const { return int(form->maps.MapBox.items().indexOf(map)); }
};

TEST_F(HomeFolderMaps, GetListsWhatTheGameDownloadedAndTheTipSaysWhichCopyItLoads) {
    // Typed on the command line, which the engine takes over its own default.
    game.writeArchive("home/baseq3/downloaded.pk3", {"maps/q3dm17.bsp", "maps/dlmap.bsp"});
    game.writeArchive("home/osp/dl-osp.pk3", {"maps/osp_dl.bsp"});
    make();
    // The "+map x" behind the path checks that the path ends where the next command begins.
    form->gameOptions.CommandLine.setText(QStringLiteral("+set fs_homepath ") +
                                          game.pathOf("home") + QStringLiteral(" +map x"));
    clickMod("osp");
    form->GetButtonClick();
    const QStringList items = form->maps.MapBox.items();
    for (const char* map : {"q3dm17", "dlmap", "ospmap", "osp_dl"})
        EXPECT_TRUE(items.contains(map)) << map;
    EXPECT_EQ(items.count("q3dm17"), 2) << "each copy is listed";

    const QString tip = form->maps.mapOrigin(indexOf("q3dm17"));
    // The home folder is searched first, so the downloaded copy is the one loaded.
    EXPECT_TRUE(tip.contains(QStringLiteral("downloaded, in ") +
                             game.pathOf("home/baseq3/downloaded.pk3") +
                             QStringLiteral(": maps/q3dm17.bsp  \u2190 the game loads this one")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(game.pathOf("baseq3/pak0.pk3") + QStringLiteral(": maps/q3dm17.bsp")))
        << tip.toStdString();
    EXPECT_TRUE(form->maps.mapOrigin(indexOf("osp_dl")).startsWith("Downloaded, in the archive"));
    EXPECT_TRUE(form->maps.mapOrigin(indexOf("ospmap")).startsWith("In the archive"));
}

TEST_F(HomeFolderMaps, TheEnginesOwnHomeFolderIsFoundFromTheEnvironment) {
    const QString home = game.makeFolder("player");
    const QByteArray oldHome = qgetenv("HOME");
    // Has to be set before the form is made and the maps are read. The variable belongs to the
    // whole process, so the old value is kept for putting back.
    qputenv("HOME", QFile::encodeName(home));
    game.writeArchive("player/.q3a/baseq3/dl.pk3", {"maps/dlmap.bsp"});
    make();
    form->GetButtonClick();
    const int at = indexOf("dlmap");
    // The tip is worked out while HOME still points to the player folder, which is why it can be
    // shortened to "~".
    const QString tip = at > 0 ? form->maps.mapOrigin(at) : QString();
    qputenv("HOME", oldHome);
    // Asserted after HOME is restored: a failing ASSERT leaves the test at once, and the tests
    // after it would run with the wrong home.
    ASSERT_GT(at, 0);
    EXPECT_EQ(tip, "Downloaded, in the archive\n~/.q3a/baseq3/dl.pk3\nas maps/dlmap.bsp");
}

TEST_F(HomeFolderMaps, AHomeFolderThatIsMissingOrALinkLoopIsPassedOverSilently) {
    // A link that points to itself, so that opening it fails with an error other than "not found".
    QFile::link(game.pathOf("loop"), game.pathOf("loop"));
    for (const QString& home : {game.pathOf("nowhere"), game.pathOf("loop")}) {
        make();
        form->gameOptions.CommandLine.setText(QStringLiteral("+set fs_homepath ") + home);
        EXPECT_NO_THROW(form->GetButtonClick()) << home.toStdString();
        EXPECT_EQ(form->maps.MapBox.items(), (QStringList{"-=List of maps=-", "q3dm17"}))
            << home.toStdString();
        // A dialog would break the silence as much as an exception, so its text is reported as the
        // failure.
        for (const FakeDialogs::Shown& shown : dialogs.shown)
            ADD_FAILURE() << shown.text.toStdString();
    }
}

} // namespace

namespace {

// A map the game downloaded, started on and remembered: the next run starts on it again, and Get
// finds it where it is, in the home folder, and keeps it chosen.
TEST_F(HomeFolderMaps, TheLastMapFoundInTheHomeFolderStaysChosen) {
    game.writeArchive("home/osp/dl-osp.pk3", {"maps/osp_dl.bsp"});
    const QString typed = QStringLiteral("+set fs_homepath ") + game.pathOf("home");
    make();
    form->gameOptions.CommandLine.setText(typed);
    clickMod("osp");
    form->GetButtonClick();
    form->maps.MapBox.setItemIndex(indexOf("osp_dl"));
    form->StartButtonClick();
    ASSERT_TRUE(form->closeRequested());
    // This file carries the choice from one form to the next.
    EXPECT_EQ(fileBytes(game.pathOf("osp/createmap.tarvolin")), "map osp_dl");

    make();
    // Chosen before Get is pressed, so the name comes from the remembered file and not from a
    // listing.
    EXPECT_EQ(form->maps.MapBox.text(), "osp_dl");
    form->gameOptions.CommandLine.setText(typed);
    form->GetButtonClick();
    // Get fills the list again but keeps this map selected instead of going back to the
    // placeholder.
    EXPECT_EQ(form->maps.MapBox.text(), "osp_dl");
    EXPECT_TRUE(form->maps.mapOrigin(form->maps.MapBox.itemIndex()).startsWith("Downloaded"));
}

} // namespace

#include "qt/StartupAhead.h"

#include "app/GameLocation.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/RecordingStarter.h"

#include <QDir>
#include <QFontDatabase>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The form made on another thread is the one made on the main thread from the folder the program
// was started from; what is left of start-up then finds the fonts loaded.
TEST(StartupAhead, MakesTheFormOfTheCurrentFolderAndLoadsTheFonts) {
    GameFolder game;
    game.write("baseq3/pak0.pk3");
    game.write("defrag/zz.pk3");
    game.writeExecutable("quake3.x86_64", "#!/bin/sh\n");
    game.writeCatalogue();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(game.path()));
    FakeDialogs dialogs;
    RecordingStarter starter;
    std::unique_ptr<TMForm> form;
    const TMForm direct(GameLocation::current(), dialogs, starter, QLocale::system());
    {
        StartupAhead ahead(dialogs, starter);
        form = ahead.takeForm();
        ahead.waitForFonts();
    }
    QDir::setCurrent(before);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->WorkingFolder, game.path());
    EXPECT_EQ(form->mods.ModList.items(), direct.mods.ModList.items());
    EXPECT_EQ(form->mods.ModList.items().size(), 2);
    EXPECT_EQ(form->gameOptions.ExecutableBox.items(), QStringList({"quake3.x86_64"}));
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // What it tells the window arrives through the window's event loop.
    EXPECT_EQ(form->maps.art.thread(), QThread::currentThread());
}

} // namespace

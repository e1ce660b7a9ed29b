#include "app/Startup.h"

#include "support/FakeDialogs.h"
#include "support/GameFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(Startup, BuildsTheWindowFromTheGameFolderAndRunsIt) {
    GameFolder game;
    game.write("baseq3/pak0.pk3");
    game.write("defrag/zz.pk3");
    game.write("defrag/description.txt", "DeFRaG");
    game.writeCatalogue();
    FakeDialogs dialogs;
    QStringList shownMods;
    const int code = runMainWindow(
        game.location(), dialogs, [&](TMForm& form) { shownMods = form.ModList.items(); }, english);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    shownMods.sort();
    EXPECT_EQ(shownMods, QStringList({"DeFRaG", "Quake lll Arena"}));
}

TEST(Startup, ADescriptionThatCannotBeReadShowsOneErrorAndNeverShowsTheWindow) {
    GameFolder game;
    game.write("defrag/zz.pk3");
    const QString description = game.pathOf("defrag/description.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(description).constData(), 0600), 0);
    FakeDialogs dialogs;
    bool shown = false;
    const int code = runMainWindow(
        game.location(), dialogs, [&](TMForm&) { shown = true; }, english);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(shown);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, FakeDialogs::Shown::Error);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Cannot open file \"%1\". Not a regular file.").arg(description));
}

TEST(Startup, AnErrorWhileTheWindowRunsIsReportedAndTheExitCodeStaysZero) {
    GameFolder game;
    game.writeCatalogue();
    FakeDialogs dialogs;
    const int code = runMainWindow(
        game.location(), dialogs, [](TMForm&) { throw std::runtime_error("boom"); }, english);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "boom.");
}

} // namespace

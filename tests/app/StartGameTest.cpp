#include "app/TarvolinCode.h"
#include "base/Error.h"
#include "launch/StandardRules.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/Recorder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

class StartGame : public testing::Test {
protected:
    StartGame() {
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
        game.writeArchive("defrag/df.pk3", {"scripts/df.arena"});
        game.write("defrag/a.cfg");
        game.write("defrag/b.cfg");
    }

    void make() {
        form = std::make_unique<TMForm>(game.location(), dialogs, english);
        form->FormCreate();
        form->ModList.setItemIndex(int(form->ModFolders.indexOf("defrag")));
        form->ModListClick();
    }

    void chooseMap(const QString& name) {
        form->GetButtonClick();
        form->MapBox.setItemIndex(int(form->MapBox.items().indexOf(name)));
    }

    QString startError() {
        try {
            form->StartButtonClick();
        } catch (const Error& e) {
            return e.message();
        }
        ADD_FAILURE() << "the start did not fail";
        return {};
    }

    GameFolder game;
    FakeDialogs dialogs;
    std::unique_ptr<TMForm> form;
};

TEST_F(StartGame, StartsTheEngineWithTheChoicesAndTheMapCommandFileThenCloses) {
    installRecorder(game, "quake3.exe");
    game.write("defrag/createmap.tarvolin", "map a_much_longer_name_from_before");
    make();
    form->ExecutableBox.setItemIndex(0);
    form->ConfigsListBox.setChecked(1, true);
    form->CommandLine.setText(R"(set name "Big Wolf")");
    chooseMap("q3dm17");

    form->StartButtonClick();
    EXPECT_TRUE(form->closeRequested());
    const auto record = waitForRecord(game.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->folder, game.path());
    const QStringList& args = record->arguments;
    ASSERT_GE(args.size(), 4);
    EXPECT_EQ(args.mid(0, 3), QStringList({"+set", "fs_game", "defrag+set"}));
    EXPECT_TRUE(args.contains("\"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)\""));
    EXPECT_EQ(args.mid(args.size() - 7), QStringList({"+exec", "b.cfg", "+set", "name", "\"Big",
                                                      "Wolf\"+exec", "createmap.tarvolin"}));
    QFile mapFile(game.pathOf("defrag/createmap.tarvolin"));
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(mapFile.readAll(), "map q3dm17");
}

TEST_F(StartGame, MapGoesOnTheCommandLineWhenItsFileCannotBeWritten) {
    installRecorder(game, "quake3.exe");
    game.makeFolder("defrag/createmap.tarvolin");
    make();
    form->ExecutableBox.setItemIndex(0);
    form->RulesBox.setChecked(false);
    chooseMap("q3dm17");

    form->StartButtonClick();
    const auto record = waitForRecord(game.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, QStringList({"+set", "fs_game", "defrag", "++map", "q3dm17"}));
}

TEST_F(StartGame, NothingStartedIsReportedAndTheWindowStaysOpen) {
    make();
    EXPECT_EQ(startError(), QStringLiteral("Cannot start the game. No game executable was found "
                                           "in \"%1\"")
                                .arg(game.path()));
    EXPECT_FALSE(form->closeRequested());

    game.write("quake3.exe", "not executable");
    make();
    form->ExecutableBox.setItemIndex(-1);
    EXPECT_EQ(startError(), "Cannot start the game. No game executable is selected");
    form->ExecutableBox.setItemIndex(0);
    EXPECT_EQ(
        startError(),
        QStringLiteral("Cannot start \"%1\". Permission denied").arg(game.pathOf("quake3.exe")));
    EXPECT_FALSE(form->closeRequested());
}

TEST_F(StartGame, ModOrConfigNamedWithADoubleQuoteIsListedAndRefusedByName) {
    installRecorder(game, "quake3.exe");
    game.writeArchive("say \"hi\"/pak.pk3", {"maps/m.bsp"});
    game.write("defrag/bad\"name.cfg");
    make();
    form->ExecutableBox.setItemIndex(0);
    const int checked = int(form->ConfigsListBox.items().indexOf("bad\"name.cfg"));
    ASSERT_GE(checked, 0) << "the config stays listed";
    form->ConfigsListBox.setChecked(checked, true);
    EXPECT_EQ(startError(), "Cannot start the game. The config \"bad\"name.cfg\" holds a double "
                            "quote or a line break, which cannot be passed to the game; rename it "
                            "to use it");

    const int mod = int(form->ModFolders.indexOf("say \"hi\""));
    ASSERT_GE(mod, 0) << "the mod stays listed";
    form->ModList.setItemIndex(mod);
    form->ModListClick();
    chooseMap("m");
    EXPECT_EQ(startError(), "Cannot start the game. The mod folder \"say \"hi\"\" holds a double "
                            "quote or a line break, which cannot be passed to the game; rename it "
                            "to use it");
    EXPECT_FALSE(form->closeRequested());
    EXPECT_FALSE(QFile::exists(game.pathOf("say \"hi\"/createmap.tarvolin")));
}

} // namespace

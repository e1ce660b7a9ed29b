// A player with a hundred thousand stored profiles: the window lists them all, and pressing Start
// saves every one of them without the window going unanswered.
#include "gui/AnswerProbe.h"
#include "gui/WindowFixture.h"
#include "settings/SettingsFile.h"
#include "support/RecordingStarter.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

namespace {

// Enough that a save quadratic in them freezes the window for a minute, few enough that a linear one
// stays far under the limit on a slow machine.
constexpr int manyProfiles = 50000;

QString record(int i) {
    return QStringLiteral("|profile %1|quake3.exe|defrag|").arg(i);
}

class ManyProfilesWindow : public MainWindowTest {
protected:
    ManyProfilesWindow() {
        game.writeCatalogue();
        QStringList lines{"[Configuration]", "Exe=quake3.exe",
                          "Mod=defrag",      "Configs=|",
                          "Profile=Custom",  "Rules=1",
                          "[Profiles]",      QStringLiteral("Count=%1").arg(manyProfiles)};
        for (int i = 0; i < manyProfiles; ++i)
            lines.append(QStringLiteral("Profile%1=").arg(i) + record(i));
        lines += {"[CommandLine]", "String0=+set old 1"};
        game.write("Tarvolin.ini", crlfLines(lines).toUtf8());
    }

    // The window as the program opens it, its Start recorded instead of run.
    void open() {
        windowPtr.reset();
        formPtr = std::make_unique<TMForm>(locationOf(game), dialogs, recorder,
                                           QLocale(QLocale::English, QLocale::UnitedStates));
        form().FormCreate();
        windowPtr = std::make_unique<MainWindow>(form(), dialogs);
        window().show();
    }

    // Lets the event loop run for a while, as a player waiting would.
    static void pumpFor(AnswerProbe& probe, int ms) {
        QElapsedTimer waited;
        waited.start();
        probe.pumpUntil([&] { return waited.elapsed() >= ms; });
    }

    RecordingStarter recorder;
};

TEST_F(ManyProfilesWindow, StartSavesEveryProfileAndTheWindowKeepsAnswering) {
    open();
    ASSERT_EQ(find<QComboBox>("ProfilesBox")->count(), manyProfiles + 2);
    form().gameOptions.CommandLine.setText("+set typed 1");

    AnswerProbe probe;
    pumpFor(probe, 100);
    find<QPushButton>("StartButton")->click();
    pumpFor(probe, 100);
    const qint64 silence = probe.longestSilenceMs();
    RecordProperty("longestSilenceMs", int(silence));
    EXPECT_LE(silence, frozenWindowMs);

    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).text.toStdString();
    const SettingsFile::Stored stored = SettingsFile(game.path()).read();
    EXPECT_EQ(stored.history, QStringList({"+set typed 1", "+set old 1"}));
    ASSERT_EQ(stored.profiles.size(), manyProfiles);
    for (int i : {0, 1, manyProfiles / 2, manyProfiles - 1})
        EXPECT_EQ(stored.profiles.at(i).record(), record(i));
}

} // namespace

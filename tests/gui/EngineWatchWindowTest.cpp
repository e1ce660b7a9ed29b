// After Start the window goes at once; when the engine fails in its first seconds it comes back
// with the report, and otherwise it closes. Run with the demo's engine, which fails as real
// engines do.
#include "gui/WindowFixture.h"
#include "launch/EngineOutcome.h"
#include "support/DemoEngine.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <csignal>

namespace {

using namespace std::chrono_literals;

class EngineWatchWindow : public MainWindowTest {
public:
    EngineWatchWindow() {
        installDemoEngine(game);
        game.writeArchive("baseq3/maps.pk3", {"maps/q3dm17.bsp"});
        for (const char* config : {"crash.cfg", "fatal.cfg", "hang.cfg", "plain.cfg"})
            game.write(QStringLiteral("defrag/") + QLatin1String(config));
    }

    // A new window over the game folder as it is now, the demo engine and DeFRaG picked.
    void open(std::chrono::milliseconds watchTime) {
        rebuild();
        window().setEngineWatchTime(watchTime);
        window().show();
        auto* engines = find<QComboBox>("ExecutableBox");
        engines->setCurrentIndex(engines->findText("demo-engine"));
        find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
        dialogs.shown.clear();
    }

    ~EngineWatchWindow() override {
        for (const pid_t engine : processesRunning(game.pathOf("demo-engine")))
            kill(engine, SIGKILL);
    }

    void check(const QString& config) {
        auto* configs = find<QListWidget>("ConfigsListBox");
        configs->findItems(config, Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    }

    void removeMapArchive() { QFile::remove(game.pathOf("baseq3/maps.pk3")); }

    void pickMap() {
        find<QPushButton>("GetButton")->click();
        auto* maps = find<QComboBox>("MapBox");
        maps->setCurrentIndex(maps->findText("q3dm17"));
        // The fixture's other archives are no archives, and Get says so.
        dialogs.shown.clear();
    }

    // Presses Start, then lets the event loop run until the window is back or has closed for
    // good, as the player would wait.
    void start() {
        find<QPushButton>("StartButton")->click();
        EXPECT_FALSE(window().isVisible()) << "the window goes at once";
        QDeadlineTimer deadline(20s);
        while (!window().isVisible() && form().startedEngineDescriptor() >= 0 &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(EngineWatchWindow, EngineFailingSoonComesBackWithTheReport) {
    const struct {
        const char* what;
        std::function<void(EngineWatchWindow&)> choose;
        QStringList told;
    } failures[] = {
        {"a signal",
         [](EngineWatchWindow& t) { t.check("crash.cfg"); },
         {"ended by signal 11", "crash.cfg: the demo engine crashes now"}},
        {"an exit status and an error line",
         [](EngineWatchWindow& t) {
             t.pickMap();
             // Listed by the last Get, gone since.
             t.removeMapArchive();
         },
         {"ended with exit status 3", "ERROR: Can't find map maps/q3dm17.bsp"}},
        {"a fatal line and a clean exit",
         [](EngineWatchWindow& t) { t.check("fatal.cfg"); },
         {"Sys_Error: VM_Create on game failed", "crashlog.txt"}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        open(20s);
        failure.choose(*this);
        start();

        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(form().closeRequested());
        ASSERT_EQ(dialogs.shown.size(), 1);
        const QString& report = dialogs.shown.at(0).text;
        EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Error);
        for (const QString& line : failure.told)
            EXPECT_TRUE(report.contains(line)) << report.toStdString();
        EXPECT_TRUE(report.contains(game.pathOf(EngineLogName))) << report.toStdString();
        // The choices were saved at Start.
        EXPECT_TRUE(QFile::exists(game.pathOf("Tarvolin.ini")));
    }
}

TEST_F(EngineWatchWindow, EngineStillRunningOrEndingCleanlyLetsTheWindowClose) {
    for (const char* config : {"hang.cfg", "plain.cfg"}) {
        SCOPED_TRACE(config);
        open(400ms);
        check(QString::fromLatin1(config));
        start();

        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(form().closeRequested());
        EXPECT_EQ(form().startedEngineDescriptor(), -1) << "the watch lets the engine go";
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
    // The engine that kept running runs on after the window let it go.
    EXPECT_EQ(processesRunning(game.pathOf("demo-engine")).size(), 1);
}

} // namespace

// An engine that floods its output and fails within the watch: the window comes back with the
// report at once and answers all the while, however much the engine printed.
#include "gui/AnswerProbe.h"
#include "gui/WindowFixture.h"
#include "helpers/LoudEngine.h"
#include "launch/EngineOutcome.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace std::chrono_literals;

class EngineFloodWindow : public MainWindowTest {};

TEST_F(EngineFloodWindow, TheReportComesWhileTheWindowAnswers) {
    installLoudEngine(game);
    LoudEnginePlan plan;
    // Far above every buffer on the way, the log's 32 MiB included.
    plan.fillerBytes = 200'000'000;
    plan.middleLine = QStringLiteral("Sys_Error: halfway through the flood");
    for (int i = 1; i <= 20; ++i)
        plan.lastLines.append(QStringLiteral("closing line %1").arg(i));
    plan.lastLines.append(QStringLiteral("ERROR: flooded out"));
    plan.exitStatus = 3;
    writeLoudEnginePlan(game, plan);
    rebuild();
    window().setEngineWatchTime(20s);
    window().show();
    auto* engines = find<QComboBox>("ExecutableBox");
    engines->setCurrentIndex(engines->findText("loud-engine"));
    ASSERT_GE(engines->currentIndex(), 0);
    find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    dialogs.shown.clear();

    const qint64 peakBefore = peakMemoryBytes();
    AnswerProbe probe;
    find<QPushButton>("StartButton")->click();
    ASSERT_TRUE(probe.pumpUntil([&] { return window().isVisible(); })) << "no report came";

    EXPECT_LE(probe.longestSilenceMs(), frozenWindowMs);
    EXPECT_LT(peakMemoryBytes() - peakBefore, 100'000'000) << "bytes more at the peak";
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString& report = dialogs.shown.at(0).text;
    for (const QString& told :
         {QStringLiteral("ended with exit status 3"), plan.middleLine,
          QStringLiteral("closing line 20\nERROR: flooded out"), game.pathOf(EngineLogName)})
        EXPECT_TRUE(report.contains(told)) << report.toStdString();
}

} // namespace

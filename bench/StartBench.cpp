// What watching the engine adds to Start: the time of the start call, as the window waits for it
// before it hides, plain and with the log and the watch, and the time to let the watch go. Ratios
// against the plain start measured in the same run. Exits non-zero when a watched start keeps no
// log or its engine's end is not seen.

#include "Timing.h"
#include "launch/EngineOutcome.h"
#include "launch/StartTip.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

int main(int argc, char* argv[]) {
    int runs = 50;
    if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));
    QTemporaryDir folder;
    const QString engine = QStringLiteral("/bin/true");
    const QString log = folder.filePath(EngineLogName);
    SystemProcessStarter starter;

    std::vector<double> plain, watched, letGo;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        plain.push_back(seconds([&] { starter.start(engine, {}, folder.path()); }));
        StartedEngine started;
        watched.push_back(
            seconds([&] { started = starter.startWatched(engine, {}, folder.path(), log); }));
        ok = ok && started.logPath && started.watch;
        // Let go while it may still run, as the window does at its deadline.
        letGo.push_back(seconds([&] { started.watch.reset(); }));
    }
    StartedEngine seen = starter.startWatched(engine, {}, folder.path(), log);
    ok = ok && watchStartedEngine(seen, std::chrono::seconds(60)).state ==
                   EngineOutcome::State::EndedCleanly;

    const StartPlan plan = planStart(QStringLiteral("/games/q3/ioquake3"), folder.path(),
                                     {.modFolder = QStringLiteral("defrag"),
                                      .rulesChecked = true,
                                      .checkedConfigs = {QStringLiteral("a.cfg")},
                                      .map = ChosenMap{QStringLiteral("q3dm17")}});
    std::vector<double> tip;
    for (int i = 0; i < runs; ++i)
        tip.push_back(seconds([&] { (void)engineStartTip(plan); }));

    const double base = median(plain);
    std::printf("start call, plain:          %8.3f ms\n", base * 1e3);
    std::printf("start call, log and watch:  %8.3f ms  (%.2fx)\n", median(watched) * 1e3,
                median(watched) / base);
    std::printf("letting the watch go:       %8.3f ms  (%.2fx)\n", median(letGo) * 1e3,
                median(letGo) / base);
    std::printf("engine tip, rules and map:  %8.3f ms  (%.2fx)\n", median(tip) * 1e3,
                median(tip) / base);
    std::printf("median of %d runs\n", runs);
    if (!ok)
        std::fprintf(stderr, "a watched start kept no log or its end was not seen\n");
    return ok ? 0 : 1;
}

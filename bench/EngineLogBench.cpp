// What an engine that floods its output costs the launcher's window: an engine prints --mb
// megabytes of lines (a fatal line halfway, another at the end) and ends with status 3, watched
// as the window watches it (a notifier on the watch's descriptor, the outcome worked out on the
// event loop's thread when it turns readable). Prints the longest time the event loop went
// without answering, the growth of the peak memory, the time from the engine's end to the report
// and the log's size on disk. Exits non-zero when no report came within the watch or it lacks
// the fatal lines or the last line.

#include "Timing.h"
#include "launch/EngineOutcome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

const QString middleLine = QStringLiteral("Sys_Error: halfway through the flood");
const QString endLine = QStringLiteral("ERROR: flooded out");

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    long long megabytes = 1000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--mb") == 0)
            megabytes = std::max(1LL, std::atoll(argv[i + 1]));

    QTemporaryDir folder;
    QFile plan(folder.filePath(QStringLiteral("loud-engine.plan")));
    if (!plan.open(QIODevice::WriteOnly))
        return 2;
    plan.write("bytes " + QByteArray::number(megabytes * 1000000) + '\n');
    plan.write("middle " + middleLine.toUtf8() + '\n');
    for (int i = 1; i <= 20; ++i)
        plan.write("last closing line " + QByteArray::number(i) + '\n');
    plan.write("last " + endLine.toUtf8() + "\nstatus 3\nended ended.txt\n");
    plan.close();

    const double peakBefore = peakMegabytes();
    StartedEngine started = SystemProcessStarter().startWatched(
        QStringLiteral(LOUD_ENGINE), {}, folder.path(), folder.filePath(EngineLogName));
    if (!started.watch || started.watch->descriptor() < 0)
        return 2;

    // The window's answer, probed as tests/gui/AnswerProbe.h does.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0, longestSilence = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestSilence = std::max(longestSilence, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticks.start(50);

    std::optional<EngineOutcome> outcome;
    qint64 reportNs = 0;
    QSocketNotifier ended(started.watch->descriptor(), QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, [&] {
        ended.setEnabled(false);
        outcome = readEngineOutcome(started.watch->waitFor(std::chrono::milliseconds(0)), started);
        reportNs = monotonicNs();
        QCoreApplication::quit();
    });
    QTimer::singleShot(engineWatchTime, &app, &QCoreApplication::quit);
    app.exec();
    longestSilence = std::max(longestSilence, clock.elapsed() - lastTick);

    QFile endMark(folder.filePath(QStringLiteral("ended.txt")));
    const qint64 endNs = endMark.open(QIODevice::ReadOnly) ? endMark.readAll().toLongLong() : 0;
    const bool reported = outcome && outcome->state == EngineOutcome::State::Failed &&
                          outcome->fatalLines.contains(middleLine) &&
                          outcome->fatalLines.contains(endLine) &&
                          outcome->lastLines.value(outcome->lastLines.size() - 1) == endLine;
    std::printf("engine output:                 %lld MB\n", megabytes);
    std::printf("longest time without answer:   %lld ms\n", longestSilence);
    std::printf("peak memory growth:            %.1f MB\n", peakMegabytes() - peakBefore);
    if (outcome && endNs > 0)
        std::printf("engine's end to the report:    %.1f ms\n", double(reportNs - endNs) / 1e6);
    else
        std::printf("engine's end to the report:    no report within the watch\n");
    std::printf("log on disk:                   %.1f MB\n",
                double(QFileInfo(folder.filePath(EngineLogName)).size()) / 1e6);
    if (!reported)
        std::fprintf(stderr, "no report with both fatal lines and the last line\n");
    // The watch is let go before the folder goes, as the window lets it go.
    started.watch.reset();
    return reported ? 0 : 1;
}

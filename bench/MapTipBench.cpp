// Times the map tip at the sizes that once froze the window, and the titles scan over an archive
// of many arenas: each in a process of its own, so that the peak memory printed is that case's.
//
//     tarvolin_bench_maptip --tip-entries 100000   one archive holding maps/dup.bsp that often
//     tarvolin_bench_maptip --tip-archives 5000    that many archives, each holding q3dm17
//     tarvolin_bench_maptip --titles 25000         one archive of twice as many maps and this many
//                                                  .arena files: the scan, the titles, and how
//                                                  long closing the window waits for a scan
//     [--runs 5]
//
// A tip is timed as the player brings it up: the pointer resting on a row of the open list, until
// the tip is laid out and shown. The first hover of a row may read archives; the others are timed
// apart.

#include "SilentDialogs.h"
#include "SyntheticGame.h"
#include "Timing.h"
#include "app/Dialogs.h"
#include "app/GameLocation.h"
#include "app/MapArt.h"
#include "app/TMForm.h"
#include "gamefiles/ZipReader.h"
#include "launch/ProcessStart.h"
#include "mapart/GameFiles.h"
#include "mapart/MapTitles.h"
#include "qt/MainWindow.h"
#include "support/RawZip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>
#include <zip.h>

namespace {

int runs = 5;

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

using SyntheticGame::Entry;
using SyntheticGame::writeZip;

// An archive of empty stored entries written byte for byte: libzip refuses to add a name twice,
// and an archive that holds one name a hundred thousand times is the case timed.
void writeRawZip(const QString& path, const std::vector<QByteArray>& names) {
    std::vector<RawEntry> entries;
    entries.reserve(names.size());
    for (const QByteArray& name : names)
        entries.push_back({name});
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    const QByteArray bytes = zipBytes(entries);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The window over a game folder whose maps are all in baseq3, with Get pressed and the map list
// open.
class TipWindow {
public:
    explicit TipWindow(const QString& game)
        : form(GameLocation(game + QStringLiteral("/tarvolin"), game), dialogs, starter,
               QLocale(QLocale::English, QLocale::UnitedStates)),
          window((form.FormCreate(), form), dialogs) {
        window.show();
        form.mods.ModList.setItemIndex(int(form.mods.folders().indexOf(QStringLiteral("baseq3"))));
        form.mods.ModListClick();
        window.createAllPages();
        box = window.findChild<QComboBox*>(QStringLiteral("MapBox"));
        auto* pages = window.findChild<QTabWidget*>();
        auto* get = window.findChild<QPushButton*>(QStringLiteral("GetButton"));
        if (!box || !pages || !get)
            fail(QStringLiteral("the window has no map list, pages or Get button"));
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(box))
                pages->setCurrentIndex(i);
        settle();
        getSeconds = seconds([&] {
            get->click();
            settle();
        });
        box->showPopup();
        settle();
    }
    ~TipWindow() { box->hidePopup(); }

    int rows() const { return box->count(); }

    struct Hover {
        double shown;    // from the pointer coming to rest on the row until a tip is shown
        double complete; // until the tip names the places, when a large archive is read first
        double silence;  // the longest the event loop went without answering meanwhile
    };

    Hover hover(int row) {
        // Qt hides a tip after a short delay; a tip of the same text shown meanwhile would be the
        // old one kept.
        QToolTip::hideText();
        QElapsedTimer hiding;
        hiding.start();
        while (QToolTip::isVisible() && hiding.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle();
        QAbstractItemView* view = box->view();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        settle();
        const QRect rect = view->visualRect(index);
        QHelpEvent event(QEvent::ToolTip, rect.center(),
                         view->viewport()->mapToGlobal(rect.center()));
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(view->viewport(), &event);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Hover h{double(clock.nsecsElapsed()) / 1e9, 0, 0};
        if (!QToolTip::isVisible())
            fail(QStringLiteral("no tip shown for row %1").arg(row));
        h.silence = h.shown;
        // A tip shown before its archive is read says so; it is shown again once read.
        qint64 last = clock.nsecsElapsed();
        while (QToolTip::text().contains(QStringLiteral(" again\u2026")) &&
               clock.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = clock.nsecsElapsed();
            h.silence = std::max(h.silence, double(now - last) / 1e9);
            last = now;
        }
        h.complete = double(clock.nsecsElapsed()) / 1e9;
        lastTip = QToolTip::text();
        return h;
    }

    double getSeconds = 0;
    QString lastTip;

private:
    SilentDialogs dialogs;
    SystemProcessStarter starter;
    TMForm form;
    MainWindow window;
    QComboBox* box = nullptr;
};

void timeTips(const QString& what, const QString& game) {
    TipWindow window(game);
    const int rows = window.rows();
    // Rows of the map asked about: the first after the placeholder, one in the middle, the last.
    const std::vector<int> asked = {1, rows / 2, rows - 1};
    std::vector<double> firstShown, firstComplete, againShown;
    double silence = 0;
    for (const int row : asked) {
        const TipWindow::Hover h = window.hover(row);
        firstShown.push_back(h.shown);
        firstComplete.push_back(h.complete);
        silence = std::max(silence, h.silence);
    }
    for (int r = 0; r < runs; ++r)
        for (const int row : asked) {
            const TipWindow::Hover h = window.hover(row);
            againShown.push_back(h.shown);
            silence = std::max(silence, h.silence);
        }
    std::printf("%s: %d rows, Get %.2f s\n", qPrintable(what), rows - 1, window.getSeconds);
    std::printf("  tip shown, first hover of a row   %9.1f ms (median of %zu rows)\n",
                1000 * median(firstShown), firstShown.size());
    std::printf("  tip naming the places, first      %9.1f ms\n", 1000 * median(firstComplete));
    std::printf("  tip shown, hovered again          %9.1f ms (median of %zu)\n",
                1000 * median(againShown), againShown.size());
    std::printf("  longest without answer            %9.1f ms\n", 1000 * silence);
    std::printf(
        "  lines in the tip                  %9lld\n",
        qlonglong(window.lastTip.count(QStringLiteral("<br>")) + window.lastTip.count(u'\n') + 1));
    std::printf("  peak memory                       %9.1f MiB\n", peakMegabytes());
}

void tipOfOneArchive(int entries) {
    QTemporaryDir dir;
    writeRawZip(dir.filePath(QStringLiteral("baseq3/dup.pk3")),
                std::vector<QByteArray>(std::size_t(entries), "maps/dup.bsp"));
    timeTips(QStringLiteral("One archive holding maps/dup.bsp %1 times").arg(entries), dir.path());
}

void tipOfManyArchives(int archives) {
    QTemporaryDir dir;
    for (int i = 0; i < archives; ++i)
        writeZip(dir.filePath(QStringLiteral("baseq3/map%1.pk3").arg(i, 5, 10, QChar(u'0'))),
                 {{"maps/q3dm17.bsp", {}}});
    timeTips(QStringLiteral("%1 archives each holding maps/q3dm17.bsp").arg(archives), dir.path());
}

void titles(int arenas) {
    QTemporaryDir dir;
    std::vector<Entry> entries;
    for (int i = 0; i < 2 * arenas; ++i)
        entries.push_back({"maps/m" + QByteArray::number(i) + ".bsp", {}});
    for (int i = 0; i < arenas; ++i)
        entries.push_back({"scripts/m" + QByteArray::number(i) + ".arena",
                           "{ map \"m" + QByteArray::number(i) + "\" longname \"Map " +
                               QByteArray::number(i) + "\" type \"ffa\" }\n"});
    writeZip(dir.filePath(QStringLiteral("baseq3/maps.pk3")), entries);
    const QString game = dir.path();
    const QStringList folders = {QStringLiteral("baseq3")};
    const std::vector<QByteArray> below = {"levelshots/", "scripts/"};
    std::vector<double> scanTimes, titleTimes;
    GameFiles files;
    MapTitles read;
    for (int r = 0; r < runs; ++r) {
        scanTimes.push_back(seconds([&] { files = GameFiles::scan(game, game, folders, below); }));
        titleTimes.push_back(seconds([&] { read = MapTitles::read(files); }));
    }
    // Closing the window while the scan runs: how long the map art's end waits.
    std::vector<double> closeTimes;
    for (int r = 0; r < runs; ++r) {
        auto art = std::make_unique<MapArt>(game, game);
        art->rescan(folders);
        (void)art->title(QStringLiteral("m0"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        closeTimes.push_back(seconds([&] { art.reset(); }));
    }
    std::printf("One archive of %d maps and %d .arena files\n", 2 * arenas, arenas);
    std::printf("  scan of the search path       %9.1f ms\n", 1000 * median(scanTimes));
    std::printf("  titles, one pass              %9.1f ms (%lld files read, %lld titles)\n",
                1000 * median(titleTimes), qlonglong(read.filesRead()), qlonglong(read.size()));
    std::printf("  closing during the scan       %9.1f ms\n", 1000 * median(closeTimes));
    std::printf("  peak memory                   %9.1f MiB\n", peakMegabytes());
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int tipEntries = 0, tipArchives = 0, arenas = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--tip-entries"))
            tipEntries = value;
        else if (!std::strcmp(argv[i], "--tip-archives"))
            tipArchives = value;
        else if (!std::strcmp(argv[i], "--titles"))
            arenas = value;
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, value);
    }
    try {
        useSystemTimeZoneWithoutRereading();
        if (tipEntries > 0)
            tipOfOneArchive(tipEntries);
        if (tipArchives > 0)
            tipOfManyArchives(tipArchives);
        if (arenas > 0)
            titles(arenas);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

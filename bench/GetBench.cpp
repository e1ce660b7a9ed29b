// Times the Get button as the player sees it, in an offscreen window: the click, the listing, the
// sorted fill and the drop-down's model and view, against the bare one-thread scan measured in
// the same run; then Get again with nothing changed, and the drop-down opening on the full list.

#include "ColdCache.h"
#include "FloorScan.h"
#include "SyntheticGame.h"
#include "Timing.h"
#include "app/Dialogs.h"
#include "app/GameLocation.h"
#include "app/TMForm.h"
#include "discovery/ZipReader.h"
#include "qt/MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace {

// Every archive that cannot be read ends in the error report; the bench counts it and goes on.
class CountingDialogs : public Dialogs {
public:
    void showError(const QString& text) override { lastError = text; }
    void showMessage(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    std::optional<QStringList> chooseFiles(const OpenFiles&) override { return std::nullopt; }
    QString lastError;
};

void settle() {
    // The click's own work is synchronous; what follows is layout and painting, queued.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Figures {
    double floor = 0, get = 0, again = 0, open = 0;
    double firstPeak = 0; // megabytes, after the first Get of the run
    int items = 0;
    int errors = 0;
};

Figures measure(const QString& game, int runs, bool cold) {
    const std::string root = QFile::encodeName(game).toStdString();
    std::size_t floorMaps = 0;
    auto floor = [&] {
        FloorCount count;
        floorScan(root + "/baseq3", count);
        floorScan(root + '/' + SyntheticGame::modFolder, count);
        floorMaps = count.maps;
    };

    CountingDialogs dialogs;
    SystemProcessStarter starter;
    TMForm form(GameLocation{game + QStringLiteral("/tarvolin"), game}, dialogs, starter,
                QLocale(QLocale::English, QLocale::UnitedStates));
    form.FormCreate();
    MainWindow window(form, dialogs);
    window.show();
    form.mods.ModList.setItemIndex(int(form.mods.folders().indexOf(SyntheticGame::modFolder)));
    form.mods.ModListClick();
    window.createAllPages();
    auto* get = window.findChild<QPushButton*>(QStringLiteral("GetButton"));
    auto* box = window.findChild<QComboBox*>(QStringLiteral("MapBox"));
    auto* pages = window.findChild<QTabWidget*>();
    if (!get || !box || !pages)
        throw std::runtime_error("the window has no Get button, map list or pages");
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(box))
            pages->setCurrentIndex(i);
    settle();

    // Untimed: what the first Get of a run finds, an empty cache and only the placeholder in the
    // drop-down, shown. The drop-down is emptied as a player empties it, by picking another mod
    // and back, which also lets go of what the last Get showed.
    const int mod = form.mods.ModList.itemIndex();
    if (form.mods.ModList.count() < 2)
        throw std::runtime_error("the game has no second mod to pick");
    auto forget = [&] {
        form.mods.MapNames = MapNameCache();
        form.mods.ModList.setItemIndex(mod == 0 ? 1 : 0);
        form.mods.ModListClick();
        form.mods.ModList.setItemIndex(mod);
        form.mods.ModListClick();
        window.render();
        settle();
    };
    auto click = [&] {
        get->click();
        settle();
    };
    double openTime = 0;
    auto open = [&] {
        openTime = seconds([&] {
            box->showPopup();
            settle();
        });
        box->hidePopup();
        settle();
    };

    // One untimed round fills the caches; the rounds then alternate, so a slow spell of a shared
    // machine hits the floor and the Get alike instead of skewing their ratio.
    floor();
    forget();
    click();
    const double firstPeak = peakMegabytes();
    click();
    open();
    std::vector<double> floors, gets, agains, opens;
    // Cold: each timed listing starts from emptied caches, as after a reboot or a long game.
    auto empty = [&] {
        if (cold)
            emptyCaches(game);
    };
    for (int i = 0; i < runs; ++i) {
        empty();
        floors.push_back(seconds(floor));
        forget();
        empty();
        gets.push_back(seconds(click));
        empty();
        agains.push_back(seconds(click));
        open();
        opens.push_back(openTime);
    }
    Figures f;
    f.floor = median(floors);
    f.get = median(gets);
    f.again = median(agains);
    f.open = median(opens);
    f.items = box->count();
    f.firstPeak = firstPeak;
    // Figures of a wrong list mean nothing: the drop-down holds every map and the placeholder.
    if (std::size_t(f.items) != floorMaps + 1 || box->currentIndex() != 0)
        throw std::runtime_error("the drop-down does not hold every map after Get");
    // The report's first line introduces the list of archives that could not be read.
    f.errors = int(dialogs.lastError.count(u'\n'));
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useSystemTimeZoneWithoutRereading();
    QApplication app(argc, argv);
    int runs = 7;
    bool cold = false;
    auto size = SyntheticGame::Size::Small;
    std::optional<Emptied> emptied;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cold") == 0)
            cold = true;
        else if (std::strcmp(argv[i], "--large") == 0)
            size = SyntheticGame::Size::Large;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 30000};

    std::printf("median of %d %s, alternating runs, offscreen window%s\n", runs,
                cold ? "cold" : "warm",
                size == SyntheticGame::Size::Large ? ", archives padded past 64 KiB" : "");
    std::printf("%7s %8s %8s %6s %8s %6s %8s %8s %8s %7s %5s\n", "N", "floor s", "Get s", "ratio",
                "again s", "ratio", "open ms", "1st MB", "peak MB", "items", "bad");
    try {
        for (int n : sizes) {
            const QString game = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n, size);
            SyntheticGame::waitUntilSettled(game);
            if (cold)
                emptied = emptyCaches(game);
            const Figures f = measure(game, runs, cold);
            std::printf("%7d %8.4f %8.4f %6.2f %8.4f %6.2f %8.2f %8.1f %8.1f %7d %5d\n", n, f.floor,
                        f.get, f.get / f.floor, f.again, f.again / f.floor, f.open * 1000,
                        f.firstPeak, peakMegabytes(), f.items, f.errors);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_get: %s\n", e.what());
        return 1;
    }
    std::printf(
        "floor = bare pread() scan of baseq3 and the mod, one thread; Get = click to the filled "
        "drop-down,\nlisting from scratch; again = the same click with nothing changed; open = "
        "the drop-down's popup\nshown and painted; 1st = the process's peak after the first Get "
        "of the run; peak = its peak\nso far; --cold empties the caches before each timed floor, "
        "Get and Get again; --large pads\nevery map archive past 64 KiB\n");
    if (emptied)
        std::printf("cold: %s\n", describe(*emptied));
    return 0;
}

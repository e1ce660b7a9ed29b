// Times the Get button as the player sees it, in an offscreen window: the click, the listing, the
// sorted fill and the drop-down's model and view, against the bare one-thread scan measured in
// the same run; then Get again with nothing changed, the drop-down opening on the full list, and
// the first Get of a new run, in a process of its own, that finds the map name index the last
// one kept. With --home, the player's home folder holds downloaded archives too, and Get and the
// floor go over both.

#include "ColdCache.h"
#include "FloorScan.h"
#include "GetWindow.h"
#include "SyntheticGame.h"
#include "Timing.h"
#include "gamefiles/ZipReader.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Figures {
    double floor = 0, statFloor = 0, get = 0, again = 0, open = 0, kept = 0, tip = 0;
    qint64 indexBytes = 0;
    double firstPeak = 0; // megabytes, after the first Get of the run
    double keptPeak = 0;  // the same for a run whose first Get found the index
    int items = 0;
    int errors = 0;
};

// Hashed item by item: a copy of tens of thousands of names joined would count in the peak.
QByteArray fingerprint(const QStringList& items) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& item : items) {
        const auto size = qint64(item.size());
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(item.utf16()),
                                    item.size() * qsizetype(sizeof(char16_t))));
    }
    return hash.result().toHex();
}

// What the first Get of a new process found: printed by the child, read by the bench.
struct FirstGet {
    double seconds = 0;
    double peak = 0;
    std::size_t archivesRead = 0;
    QByteArray items; // fingerprint
};

const char* const childOption = "--first-get";

// The process's peak since it was started as a new program: getrusage() would also count the
// bench's own size when it forked the child.
double peakSinceExec() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("/proc/self/status cannot be read");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // in kB
    throw std::runtime_error("/proc/self/status gives no VmHWM");
}

// Where Get looks: the game folder and the home folder typed on the command line, which need not
// exist (a player who never started the game has none).
struct Folders {
    QString game;
    QString home;
    bool hasHome = false;

    QStringList all() const { return hasHome ? QStringList{home, game} : QStringList{game}; }
};

// The child's side: a new run of the program, whose first Get finds what the last run kept.
int firstGetChild(const Folders& folders, const QString& cacheFolder, bool cold) {
    GetWindow window(folders.game, cacheFolder, folders.home);
    if (cold)
        emptyCaches(folders.all());
    const double time = seconds([&] { window.clickGet(); });
    std::printf("%.6f %.3f %zu %s\n", time, peakSinceExec(), window.archivesRead(),
                fingerprint(window.items()).constData());
    return 0;
}

FirstGet firstGetInNewProcess(const Folders& folders, const QString& cacheFolder, bool cold) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childOption), folders.game, cacheFolder, folders.home,
                 folders.hasHome ? QStringLiteral("home") : QStringLiteral("none"),
                 cold ? QStringLiteral("cold") : QStringLiteral("warm")});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        throw std::runtime_error("the run started for its first Get failed");
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        throw std::runtime_error("the run started for its first Get said something else");
    return {fields[0].toDouble(), fields[1].toDouble(), std::size_t(fields[2].toULongLong()),
            fields[3]};
}

Figures measure(const Folders& folders, const QString& cacheFolder, int runs, bool cold) {
    // The game's folders under each root, the home folder's first as the game searches them.
    std::vector<std::string> scanned;
    for (const QString& root : folders.all())
        for (const char* name : {"baseq3", SyntheticGame::modFolder})
            scanned.push_back(QFile::encodeName(root).toStdString() + '/' + name);
    std::size_t floorMaps = 0, floorUnreadable = 0;
    auto floor = [&] {
        FloorCount count;
        for (const std::string& folder : scanned)
            floorScan(folder, count);
        floorMaps = count.maps;
        floorUnreadable = count.unreadable;
    };
    auto statFloor = [&] {
        FloorCount count;
        for (const std::string& folder : scanned)
            statScan(folder, count);
    };
    const QString& game = folders.game;
    GetWindow window(game, cacheFolder, folders.home);

    // One untimed round fills the caches; the rounds then alternate, so a slow spell of a shared
    // machine hits the floor and the Get alike instead of skewing their ratio.
    floor();
    window.startRun(false);
    window.clickGet();
    const double firstPeak = peakMegabytes();
    window.clickGet();
    window.openDropDown();
    window.startRun(true);
    firstGetInNewProcess(folders, cacheFolder, false);
    std::vector<double> floors, statFloors, gets, agains, opens, kepts, keptPeaks;
    int items = 0;
    int selected = -1;
    // Cold: each timed listing starts from emptied caches, as after a reboot or a long game.
    auto empty = [&] {
        if (cold)
            emptyCaches(folders.all());
    };
    for (int i = 0; i < runs; ++i) {
        empty();
        floors.push_back(seconds(floor));
        empty();
        statFloors.push_back(seconds(statFloor));
        window.startRun(false);
        empty();
        gets.push_back(seconds([&] { window.clickGet(); }));
        empty();
        agains.push_back(seconds([&] { window.clickGet(); }));
        opens.push_back(window.openDropDown());
        const QByteArray listed = fingerprint(window.items());
        items = int(window.items().size());
        selected = window.selected();
        // The index this run wrote is there for the next one.
        window.startRun(true);
        const FirstGet next = firstGetInNewProcess(folders, cacheFolder, cold);
        // A first Get from the index is worth timing only when it listed the same maps without
        // reading an archive.
        if (next.items != listed)
            throw std::runtime_error("the first Get from the index lists other maps");
        if (next.archivesRead != 0)
            throw std::runtime_error("the first Get from the index read archives again");
        kepts.push_back(next.seconds);
        keptPeaks.push_back(next.peak);
    }
    Figures f;
    f.floor = median(floors);
    f.statFloor = median(statFloors);
    f.get = median(gets);
    f.again = median(agains);
    f.open = median(opens);
    f.tip = window.startTip();
    f.kept = median(kepts);
    f.keptPeak = median(keptPeaks);
    f.indexBytes = QFileInfo(window.indexPath()).size();
    f.items = items;
    f.firstPeak = firstPeak;
    // Figures of a wrong list mean nothing: the drop-down holds every map and the placeholder.
    if (std::size_t(f.items) != floorMaps + 1 || selected != 0)
        throw std::runtime_error("the drop-down does not hold every map after Get");
    f.errors = window.reportLines();
    if (std::size_t(f.errors) != floorUnreadable)
        throw std::runtime_error("Get reports " + std::to_string(f.errors) +
                                 " archives that cannot be read, the floor found " +
                                 std::to_string(floorUnreadable));
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useSystemTimeZoneWithoutRereading();
    QApplication app(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], childOption) == 0) {
        try {
            const Folders folders{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]),
                                  std::strcmp(argv[5], "home") == 0};
            return firstGetChild(folders, QString::fromLocal8Bit(argv[3]),
                                 std::strcmp(argv[6], "cold") == 0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarvolin_bench_get: %s\n", e.what());
            return 1;
        }
    }
    int runs = 7;
    std::optional<int> homeArchives;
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
        else if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            homeArchives = std::max(0, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 30000};
    QString home;
    try {
        if (homeArchives)
            home = SyntheticGame::ensureHome(QStringLiteral(BENCH_CACHE_DIR), *homeArchives, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_get: %s\n", e.what());
        return 1;
    }

    std::printf("median of %d %s, alternating runs, offscreen window%s\n", runs,
                cold ? "cold" : "warm",
                size == SyntheticGame::Size::Large ? ", archives padded past 64 KiB" : "");
    if (homeArchives)
        std::printf("home folder (+set fs_homepath): %d archives in %s, %d in baseq3: %s\n",
                    *homeArchives, SyntheticGame::modFolder, SyntheticGame::homeBaseArchives,
                    qPrintable(home));
    else
        std::printf("no home folder (+set fs_homepath to a folder that does not exist)\n");
    std::printf("%7s %8s %8s %8s %6s %8s %6s %8s %6s %8s %7s %8s %8s %8s %8s %7s %5s\n", "N",
                "floor s", "stat s", "Get s", "ratio", "kept s", "ratio", "again s", "ratio",
                "open ms", "tip ms", "index KB", "1st MB", "kept MB", "peak MB", "items", "bad");
    try {
        for (int n : sizes) {
            const QTemporaryDir cacheFolder;
            Folders folders{SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n, size), home,
                            homeArchives.has_value()};
            // Without one, the home folder typed is one that does not exist, so that the ~/.q3a
            // of whoever runs the bench does not count in the figures.
            if (!folders.hasHome)
                folders.home = cacheFolder.path() + QStringLiteral("/no-home");
            for (const QString& folder : folders.all())
                SyntheticGame::waitUntilSettled(folder);
            if (cold)
                emptied = emptyCaches(folders.all());
            const Figures f = measure(folders, cacheFolder.path(), runs, cold);
            std::printf(
                "%7d %8.4f %8.4f %8.4f %6.2f %8.4f %6.2f %8.4f %6.2f %8.2f %7.3f %8.1f %8.1f "
                "%8.1f %8.1f %7d %5d\n",
                n, f.floor, f.statFloor, f.get, f.get / f.floor, f.kept, f.kept / f.floor, f.again,
                f.again / f.floor, f.open * 1000, f.tip * 1000, double(f.indexBytes) / 1024,
                f.firstPeak, f.keptPeak, peakMegabytes(), f.items, f.errors);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_get: %s\n", e.what());
        return 1;
    }
    std::printf(
        "floor = bare pread() scan of baseq3 and the mod, the home folder's and the game's, one\n"
        "thread; stat = their archives found and each looked up with fstatat(), one thread;\n"
        "Get = click to the filled drop-down, listing from scratch (the map name index written\n"
        "meanwhile); kept = the first Get of a new process that finds the index the last Get\n"
        "wrote; again = the same click as Get with nothing changed; open = the drop-down's popup\n"
        "shown and painted; tip = Start's tip worked out with the last map chosen; index = the\n"
        "index file's size; 1st = the process's peak after the first Get of the run; kept = the\n"
        "new process's peak after its first Get; peak = the bench's peak so far; --cold empties\n"
        "the caches before each timed floor and Get; --large pads every map archive past 64 KiB;\n"
        "--home N adds a home folder of N downloads, typed as fs_homepath\n");
    if (emptied)
        std::printf("cold: %s\n", describe(*emptied));
    return 0;
}

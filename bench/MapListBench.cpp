// Times the Get button's work on large synthetic game folders against a bare central-directory
// scan measured in the same run, and prints a table of the figures.

#include "FloorScan.h"
#include "SyntheticGame.h"
#include "app/controls/Collation.h"
#include "app/controls/ItemList.h"
#include "discovery/MapList.h"
#include "discovery/ZipReader.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int runs = 9;

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

struct Figures {
    int archives;
    double floor;
    double listing;
    double fill;
    qsizetype maps;
    qsizetype failures;
    std::size_t floorMaps;
};

MapListing listGame(const QString& game) {
    MapListing listing;
    const QString programFolder = game + u'/';
    for (const QString& folder :
         {QStringLiteral("baseq3"), QString::fromLatin1(SyntheticGame::modFolder)})
        listFolderMaps(game, programFolder, folder, listing);
    return listing;
}

Figures measure(const QString& game, int archives, const QLocale& locale) {
    Figures f{};
    f.archives = archives;
    const std::string root = QFile::encodeName(game).toStdString();
    auto floor = [&] {
        FloorCount count;
        floorScan(root + "/baseq3", count);
        floorScan(root + '/' + SyntheticGame::modFolder, count);
        f.floorMaps = count.maps;
    };
    MapListing listing;
    auto list = [&] { listing = listGame(game); };
    const Collation order(locale);
    const QString placeholder = QStringLiteral("-=List of maps=-");
    auto fill = [&] {
        DropDownList box(&order);
        box.setPinnedFirst(placeholder);
        box.add(placeholder);
        box.setItemIndex(0);
        box.addAll(listing.names);
    };

    // One untimed round fills the caches. The rounds then alternate the three, so a slow spell of
    // a shared machine hits the floor and the listing alike instead of skewing their ratio.
    floor();
    list();
    fill();
    std::vector<double> floorTimes, listTimes, fillTimes;
    for (int i = 0; i < runs; ++i) {
        floorTimes.push_back(seconds(floor));
        listTimes.push_back(seconds(list));
        fillTimes.push_back(seconds(fill));
    }
    f.floor = median(floorTimes);
    f.listing = median(listTimes);
    f.fill = median(fillTimes);
    f.maps = listing.names.size();
    f.failures = listing.failures.size();
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<int> sizes;
    bool tzUnset = false;
    // The fill sorts in this locale; the C locale takes another path through the collation.
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tz-unset") == 0)
            tzUnset = true;
        else if (std::strncmp(argv[i], "--locale=", 9) == 0)
            locale = QLocale(QString::fromLocal8Bit(argv[i] + 9));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 30000};
    // As the program does at start-up; the figures depend on it, so they say which case they are.
    // Pass --tz-unset to measure without it.
    if (!tzUnset)
        useSystemTimeZoneWithoutRereading();
    else
        unsetenv("TZ");
    const char* tz = std::getenv("TZ");
    std::printf("median of %d warm, alternating runs; TZ %s%s; fill sorted in locale %s\n", runs,
                tz ? "= " : "unset", tz ? tz : "", qPrintable(locale.name()));
    std::printf("%7s %9s %9s %9s %9s %7s %8s %7s %5s\n", "N", "floor s", "list s", "fill s",
                "total s", "ratio", "peak MB", "maps", "bad");
    try {
        for (int n : sizes) {
            const QString game = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n);
            const Figures f = measure(game, n, locale);
            const double total = f.listing + f.fill;
            std::printf("%7d %9.4f %9.4f %9.4f %9.4f %7.2f %8.1f %7lld %5lld\n", f.archives,
                        f.floor, f.listing, f.fill, total, total / f.floor, peakMegabytes(),
                        static_cast<long long>(f.maps), static_cast<long long>(f.failures));
            if (std::size_t(f.maps) != f.floorMaps)
                std::printf("  note: the floor counted %zu maps\n", f.floorMaps);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_maps: %s\n", e.what());
        return 1;
    }
    std::printf(
        "floor = bare pread() scan of baseq3 and the mod, one thread; list = listFolderMaps "
        "for both;\nfill = sorted DropDownList addAll; total = list + fill; ratio = total "
        "/ floor; peak = the process's peak so far\n");
    return 0;
}

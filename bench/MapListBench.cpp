// Times the Get button's work on large synthetic game folders against a bare central-directory
// scan measured in the same run, and prints a table of the figures. With --home, the player's home
// folder holds downloaded archives too, and the listing and the floor go over both.

#include "FloorScan.h"
#include "SyntheticGame.h"
#include "Timing.h"
#include "app/Collation.h"
#include "app/controls/ItemList.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapList.h"
#include "mapnames/MapNameIndex.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace {

int runs = 9;
// The player's home folder, searched first; empty for none.
QString homeFolder;

struct Figures {
    int archives;
    double floor;
    double oneThread;
    double listing;
    double cached;
    double fill;
    double encode;
    double decode;
    double kept;
    double peak;
    qsizetype indexBytes;
    qsizetype maps;
    qsizetype failures;
    std::size_t floorMaps;
    std::size_t floorUnreadable;
};

MapListing listGame(const QString& game, MapNameCache* cache = nullptr,
                    int threads = defaultListingThreads()) {
    MapListing listing;
    // As Get searches them: the base game and the mod, each in the home folder first.
    listMaps(SearchPath::forGame(game, game, QStringLiteral("baseq3"),
                                 QString::fromLatin1(SyntheticGame::modFolder), homeFolder),
             listing, cache, threads);
    return listing;
}

Figures measure(const QString& game, int archives, const QLocale& locale) {
    Figures f{};
    f.archives = archives;
    std::vector<std::string> scanned;
    for (const QString& root :
         homeFolder.isEmpty() ? QStringList{game} : QStringList{homeFolder, game})
        for (const char* name : {"baseq3", SyntheticGame::modFolder})
            scanned.push_back(QFile::encodeName(root).toStdString() + '/' + name);
    auto floor = [&] {
        FloorCount count;
        for (const std::string& folder : scanned)
            floorScan(folder, count);
        f.floorMaps = count.maps;
        f.floorUnreadable = count.unreadable;
    };
    MapListing listing;
    auto list = [&] { listing = listGame(game); };
    auto listOnOneThread = [&] { listing = listGame(game, nullptr, 1); };
    MapNameCache cache;
    auto listAgain = [&] { listing = listGame(game, &cache); };
    const Collation order(locale);
    const QString placeholder = QStringLiteral("-=List of maps=-");
    // The map name index of what the cache holds, and the next run's first listing from it: the
    // index decoded and the archives looked up.
    const QString gameFolder = game + u'/';
    const QString lister = ZipReader::version();
    QByteArray index;
    auto encode = [&] { index = MapNameIndex::encode(cache.allFolders(), gameFolder, lister); };
    std::optional<MapNameCache::Folders> decoded;
    auto decode = [&] { decoded = MapNameIndex::decode(index, gameFolder, lister); };
    // A run starts with an empty cache: what the last round decoded goes before the timing.
    auto forgetDecoded = [&] { decoded.reset(); };
    MapNameCache restored;
    auto forgetKept = [&] { restored = MapNameCache(); };
    auto listKept = [&] {
        if (std::optional<MapNameCache::Folders> folders =
                MapNameIndex::decode(index, gameFolder, lister))
            restored.restore(std::move(*folders));
        listing = listGame(game, &restored);
    };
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
    listAgain();
    fill();
    std::vector<double> floorTimes, oneTimes, listTimes, cachedTimes, fillTimes, encodeTimes,
        decodeTimes, keptTimes;
    for (int i = 0; i < runs; ++i) {
        floorTimes.push_back(seconds(floor));
        oneTimes.push_back(seconds(listOnOneThread));
        listTimes.push_back(seconds(list));
        cachedTimes.push_back(seconds(listAgain));
        fillTimes.push_back(seconds(fill));
    }
    // Before the index's rounds, which hold a second cache and the decoded copy beside the first.
    f.peak = peakMegabytes();
    encode();
    listKept();
    for (int i = 0; i < runs; ++i) {
        encodeTimes.push_back(seconds(encode));
        forgetDecoded();
        decodeTimes.push_back(seconds(decode));
        forgetDecoded();
        forgetKept();
        keptTimes.push_back(seconds(listKept));
    }
    f.floor = median(floorTimes);
    f.oneThread = median(oneTimes);
    f.listing = median(listTimes);
    f.cached = median(cachedTimes);
    f.fill = median(fillTimes);
    f.encode = median(encodeTimes);
    f.decode = median(decodeTimes);
    f.kept = median(keptTimes);
    f.indexBytes = index.size();
    f.maps = listing.names.size();
    f.failures = listing.failures.size();
    // Figures of a wrong listing mean nothing: every way of listing must agree.
    const MapListing fresh = listGame(game, nullptr, 1);
    for (const MapListing& other : {listGame(game), listGame(game, &cache)})
        if (other.names != fresh.names || other.failures != fresh.failures)
            throw std::runtime_error("the listings on several threads or from the cache differ");
    forgetKept();
    listKept();
    if (listing.names != fresh.names || listing.failures != fresh.failures ||
        restored.archivesRead() != 0)
        throw std::runtime_error("the listing from the index differs or read archives");
    if (std::size_t(fresh.names.size()) != f.floorMaps)
        throw std::runtime_error("the listing and the floor found different numbers of maps");
    if (std::size_t(fresh.failures.size()) != f.floorUnreadable)
        throw std::runtime_error("the listing and the floor found different archives unreadable");
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<int> sizes;
    bool tzUnset = false;
    std::optional<int> homeArchives;
    // The fill sorts in this locale; the C locale takes another path through the collation.
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tz-unset") == 0)
            tzUnset = true;
        else if (std::strncmp(argv[i], "--locale=", 9) == 0)
            locale = QLocale(QString::fromLocal8Bit(argv[i] + 9));
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            homeArchives = std::max(0, std::atoi(argv[++i]));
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
    std::printf("median of %d warm, alternating runs; TZ %s%s; %d listing threads; fill sorted in "
                "locale %s\n",
                runs, tz ? "= " : "unset", tz ? tz : "", defaultListingThreads(),
                qPrintable(locale.name()));
    try {
        if (homeArchives) {
            homeFolder = SyntheticGame::ensureHome(QStringLiteral(BENCH_CACHE_DIR), *homeArchives);
            SyntheticGame::waitUntilSettled(homeFolder);
            std::printf("home folder: %d archives in %s, %d in baseq3: %s\n", *homeArchives,
                        SyntheticGame::modFolder, SyntheticGame::homeBaseArchives,
                        qPrintable(homeFolder));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_maps: %s\n", e.what());
        return 1;
    }
    std::printf("%7s %8s %8s %8s %8s %8s %8s %6s %6s %8s %8s %8s %8s %8s %7s %5s\n", "N", "floor s",
                "1 thr s", "list s", "again s", "fill s", "total s", "ratio", "again", "kept s",
                "index KB", "write ms", "read ms", "peak MB", "maps", "bad");
    try {
        for (int n : sizes) {
            const QString game = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n);
            SyntheticGame::waitUntilSettled(game);
            const Figures f = measure(game, n, locale);
            const double total = f.listing + f.fill;
            std::printf("%7d %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %6.2f %6.2f %8.4f %8.1f %8.2f "
                        "%8.2f %8.1f %7lld %5lld\n",
                        f.archives, f.floor, f.oneThread, f.listing, f.cached, f.fill, total,
                        total / f.floor, f.cached / f.floor, f.kept, double(f.indexBytes) / 1024,
                        f.encode * 1000, f.decode * 1000, f.peak, static_cast<long long>(f.maps),
                        static_cast<long long>(f.failures));
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_maps: %s\n", e.what());
        return 1;
    }
    std::printf(
        "floor = bare pread() scan of baseq3 and the mod, the home folder's and the game's, one\n"
        "thread; 1 thr = listMaps for them on one thread; list = the same on the default\n"
        "threads; again = listed again with its cache, nothing changed; fill = sorted\n"
        "DropDownList addAll; total = list + fill; ratio = total / floor; again = again / floor;\n"
        "kept = the next run's first listing, from the map name index (decoded, the archives\n"
        "looked up); index = the index's size; write, read = encoding and decoding it, in\n"
        "memory; peak = the process's peak so far, before the index's rounds; --home N adds a\n"
        "home folder of N downloads, searched first\n");
    return 0;
}

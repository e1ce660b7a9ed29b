// Times what the map browser's lower layer does: one scan of levelshots/ and scripts/ over the
// search path (or the same found in what Get's listing read), the titles from one pass over the
// scripts, and each levelshot found, read and
// decoded, with this project's TGA reader and with Qt's TGA plugin when it is installed. Runs on
// OpenArena's data when given its folder, and on a synthetic game folder of many archives.
//
//     tarvolin_bench_mapart [--openarena /usr/share/games/openarena] [--archives 30000] [--runs 5]

#include "SyntheticGame.h"
#include "Timing.h"
#include "gamefiles/ZipReader.h"
#include "mapart/GameFiles.h"
#include "mapart/Levelshot.h"
#include "mapart/LevelshotPicture.h"
#include "mapart/MapTitles.h"
#include "mapart/PictureCache.h"
#include "mapart/TgaImage.h"
#include "mapnames/ListedArt.h"
#include "mapnames/MapList.h"
#include "mapnames/MapOrigins.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// Timings are medians over the same number of rounds, set once in main before any work starts.
// openArena collects the encoded TGA and JPEG files into memory first, then sends each set through
// perPicture with one decoder after another, so reading and decoding are measured apart; the TGA
// set goes round again as the damaged copies from hostileCopies. synthetic lists its maps once and
// times several ways to the same GameFiles and MapTitles, among them searchOrder followed by
// fromArchives, which work from that listing. Either part, both or neither may run, openArena
// first.
int runs = 5;
const std::vector<QByteArray> below = {"levelshots/", "scripts/"};

QImage qtTga(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "tga");
    // With detection off, only the handler named above is tried. A TGA file has no signature at
    // its start to be recognised by.
    reader.setAutoDetectImageFormat(false);
    // In megabytes; a picture needing more comes back null. A 4,096 square picture at 4 bytes a
    // pixel takes 64 MiB and so stays under it. The setter is static in Qt, so from the first call
    // on the limit holds for every QImageReader in the process.
    reader.setAllocationLimit(80);
    return reader.read();
}

// One levelshot still encoded, held in memory so that decoding can be repeated without touching
// the disk. The extension has no dot and chooses the set the shot goes into.
struct Shot {
    QByteArray bytes;
    QByteArray extension;
};

// Milliseconds per picture: the median over runs of the whole set's time.
double perPicture(const std::vector<Shot>& shots, const std::function<QImage(const Shot&)>& decode,
                  int& decoded) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        // Counted afresh each round, so the caller gets the successes of one round and not their
        // sum over all rounds. Refused pictures still add to the time.
        int ok = 0;
        times.push_back(seconds([&] {
            for (const Shot& shot : shots)
                ok += decode(shot).isNull() ? 0 : 1;
        }));
        decoded = ok;
    }
    // An empty set gives 0 instead of a division by zero. With 20 shots and a median of 0.5 s for
    // the set, the result is 1000 * 0.5 / 20 = 25 ms.
    return shots.empty() ? 0 : 1000 * median(times) / double(shots.size());
}

// Damaged copies of each TGA: cut to a tenth, cut by one byte, the size claimed 4,096 square.
std::vector<Shot> hostileCopies(const std::vector<Shot>& shots) {
    std::vector<Shot> hostile;
    for (const Shot& s : shots) {
        // A TGA header is 18 bytes long; anything shorter has no complete size fields to overwrite
        // below.
        if (s.extension != "tga" || s.bytes.size() < 18)
            continue;
        // For a file under 180 bytes this cuts into the header itself: 18 bytes leave 1.
        hostile.push_back({s.bytes.first(s.bytes.size() / 10), s.extension});
        hostile.push_back({s.bytes.first(s.bytes.size() - 1), s.extension});
        QByteArray huge = s.bytes;
        // Width is in bytes 12 and 13, height in 14 and 15, low byte first, so 0x00 0x10 reads as
        // 0x1000 = 4,096. Writing detaches the copy and leaves the original shot as it was.
        huge[12] = huge[14] = 0;
        huge[13] = huge[15] = 0x10;
        hostile.push_back({huge, s.extension});
    }
    return hostile;
}

void openArena(const QString& root) {
    const QString game = QStringLiteral("baseoa");
    std::vector<double> scanTimes, titleTimes;
    GameFiles files;
    MapTitles titles;
    // Each round replaces files and titles; what the last one leaves is used for all that follows.
    for (int r = 0; r < runs; ++r) {
        scanTimes.push_back(seconds([&] { files = GameFiles::scan(root, root, {game}, below); }));
        titleTimes.push_back(seconds([&] { titles = MapTitles::read(files); }));
    }
    MapListing listing;
    listFolderMaps(root, root + u'/', game, listing);
    const QSet<QString> maps(listing.names.cbegin(), listing.names.cend());
    std::vector<Shot> tga, jpeg;
    qint64 tgaBytes = 0, jpegBytes = 0;
    int titled = 0;
    for (const QString& map : maps) {
        const QByteArray name = map.toUtf8();
        // A map counts as titled only if its entry has a longname that is not empty; the bool adds
        // 0 or 1.
        titled += titles.find(name) && !titles.find(name)->longname().isEmpty();
        const std::optional<Levelshot> shot = findLevelshot(files, name);
        if (!shot)
            continue;
        // A map whose picture can't be read is passed over, so the counts printed below are of
        // files read, not of levelshots found.
        std::optional<QByteArray> bytes = readGameFile(shot->file, PictureLimits{}.largestFile);
        if (!bytes)
            continue;
        (shot->extension == "tga" ? tgaBytes : jpegBytes) += bytes->size();
        (shot->extension == "tga" ? tga : jpeg).push_back({*std::move(bytes), shot->extension});
    }
    // The loop above has already read these files once, untimed, so these rounds measure repeated
    // reads. The bytes are dropped at once.
    std::vector<double> readTimes;
    for (int r = 0; r < runs; ++r)
        readTimes.push_back(seconds([&] {
            for (const QString& map : maps)
                if (const std::optional<Levelshot> shot = findLevelshot(files, map.toUtf8()))
                    (void)readGameFile(shot->file, PictureLimits{}.largestFile);
        }));
    std::printf("OpenArena (%s): %lld maps, %lld files in levelshots/ and scripts/\n",
                qPrintable(root), qlonglong(maps.size()), qlonglong(files.size()));
    std::printf("  scan of the search path      %8.1f ms\n", 1000 * median(scanTimes));
    std::printf("  titles, one pass             %8.1f ms (%lld script files, %lld titles, %d of "
                "the maps titled)\n",
                1000 * median(titleTimes), qlonglong(titles.filesRead()), qlonglong(titles.size()),
                titled);
    std::printf("  levelshots found: %zu TGA (%lld KiB), %zu JPEG (%lld KiB); find and read all "
                "%8.1f ms\n",
                tga.size(), tgaBytes / 1024, jpeg.size(), jpegBytes / 1024,
                1000 * median(readTimes));
    int ok = 0;
    const double own = perPicture(
        tga, [](const Shot& s) { return decodeLevelshot(s.bytes, s.extension); }, ok);
    std::printf("  TGA, own reader, scaled       %7.2f ms per picture (%d decoded)\n", own, ok);
    // Calls readTga directly, without the rest of decodeLevelshot. This is the figure to set
    // beside the Qt plugin's, which is unscaled too.
    const double ownBare = perPicture(
        tga, [](const Shot& s) { return readTga(s.bytes, 4096); }, ok);
    std::printf("  TGA, own reader, unscaled     %7.2f ms per picture (%d decoded)\n", ownBare, ok);
    const bool plugin = QImageReader::supportedImageFormats().contains("tga");
    if (plugin) {
        const double qt = perPicture(
            tga, [](const Shot& s) { return qtTga(s.bytes); }, ok);
        std::printf("  TGA, Qt plugin, unscaled      %7.2f ms per picture (%d decoded)\n", qt, ok);
    } else {
        std::printf("  TGA, Qt plugin: not installed (qt6-image-formats-plugins)\n");
    }
    const double jpg = perPicture(
        jpeg, [](const Shot& s) { return decodeLevelshot(s.bytes, s.extension); }, ok);
    std::printf("  JPEG, Qt reader, scaled       %7.2f ms per picture (%d decoded)\n", jpg, ok);

    // Three copies for each TGA of at least 18 bytes. The same set goes to both readers, so their
    // counts of pictures shown can be compared.
    const std::vector<Shot> hostile = hostileCopies(tga);
    const double ownHostile = perPicture(
        hostile, [](const Shot& s) { return decodeLevelshot(s.bytes, s.extension); }, ok);
    std::printf("  damaged TGA (%zu: cut, huge-claiming), own reader: %d shown, %.3f ms each\n",
                hostile.size(), ok, ownHostile);
    if (plugin) {
        const double qtHostile = perPicture(
            hostile, [](const Shot& s) { return qtTga(s.bytes); }, ok);
        std::printf("  damaged TGA, Qt plugin: %d shown, %.3f ms each\n", ok, qtHostile);
    }

    // 32 << 20 is 33,554,432 bytes, or 32 MiB. The count before each insert serves as the key, so
    // the JPEGs go on numbering where the TGAs stopped; keys stay distinct as long as each insert
    // adds one.
    PictureCache cache(32 << 20);
    for (const Shot& s : tga)
        cache.insert(QString::number(cache.count()), decodeLevelshot(s.bytes, s.extension));
    for (const Shot& s : jpeg)
        cache.insert(QString::number(cache.count()), decodeLevelshot(s.bytes, s.extension));
    std::printf("  cache of all %lld pictures at 256 px wide: %.1f MiB (%.0f KiB each)\n",
                qlonglong(cache.count()), double(cache.bytes()) / (1 << 20),
                cache.count() ? double(cache.bytes()) / 1024 / double(cache.count()) : 0.0);
}

// What a listing read, in the game's search order: the mod before baseq3, in each folder the
// last archive name first.
std::vector<GameFiles::SearchedFolder> searchOrder(const MapListing& listing) {
    std::vector<GameFiles::SearchedFolder> out;
    const std::vector<ListedFolderArt> listed = listedArt(listing);
    // Backwards, because synthetic lists baseq3 first and the mod second, while the folder
    // searched first has to come out first.
    for (auto folder = listed.crbegin(); folder != listed.crend(); ++folder) {
        // Sorted by name, not by path: taking the name out of a path in each comparison would
        // cost more than the rest of the work.
        std::vector<std::pair<QString, std::size_t>> names;
        // The index goes along with the name, so that sorting moves these small pairs and the
        // archives are copied once, in their final order.
        for (std::size_t i = 0; i < folder->archives.size(); ++i)
            names.emplace_back(folder->archives[i].path.section(u'/', -1), i);
        // Above 0 puts the later name first. Names that compare equal keep the order they were
        // listed in.
        std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            return compareArchiveNames(a.first, b.first) > 0;
        });
        GameFiles::SearchedFolder searched{folder->looseFolder, {}};
        searched.archives.reserve(names.size());
        for (const auto& [name, i] : names)
            searched.archives.push_back(folder->archives[i]);
        out.push_back(std::move(searched));
    }
    return out;
}

void synthetic(int archives) {
    const QString game = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), archives);
    const QStringList folders = {QStringLiteral("baseq3"),
                                 QString::fromLatin1(SyntheticGame::modFolder)};
    std::vector<double> scanTimes, oneThreadTimes, orderTimes, listedTimes, titleTimes,
        twoThreadTitleTimes, findTimes;
    GameFiles files;
    MapTitles titles;
    // Listed as Get lists, with the cache that keeps each archive's art.
    MapNameCache cache;
    MapListing listing;
    // Both folders go into one listing and one cache, baseq3 first; searchOrder relies on this
    // order when it turns the folders round.
    listFolderMaps(game, game + u'/', folders[0], listing, &cache);
    listFolderMaps(game, game + u'/', folders[1], listing, &cache);
    int found = 0;
    for (int r = 0; r < runs; ++r) {
        // One thread and the default taking turns, so that a slow spell of the machine hits both.
        oneThreadTimes.push_back(
            seconds([&] { files = GameFiles::scan(game, game + u'/', folders, below, 1); }));
        scanTimes.push_back(
            seconds([&] { files = GameFiles::scan(game, game + u'/', folders, below); }));
        // Declared outside the timed lambdas because fromArchives needs it next. Ordering and
        // building are timed apart and printed as two figures.
        std::vector<GameFiles::SearchedFolder> ordered;
        orderTimes.push_back(seconds([&] { ordered = searchOrder(listing); }));
        // Replaces what the scans found, so the titles, the levelshot search and the file count
        // printed below all rest on the listing's files.
        listedTimes.push_back(seconds([&] { files = GameFiles::fromArchives(ordered, below, 2); }));
        twoThreadTitleTimes.push_back(
            seconds([&] { titles = MapTitles::read(files, nullptr, 2); }));
        titleTimes.push_back(seconds([&] { titles = MapTitles::read(files); }));
        findTimes.push_back(seconds([&] {
            // Reset in each round, so that the number printed is the maps of one round.
            found = 0;
            for (const QString& map : listing.names)
                found += findLevelshot(files, map.toUtf8()).has_value();
        }));
    }
    std::printf("Synthetic game, %d archives: %lld maps, %lld files in levelshots/ and scripts/\n",
                archives, qlonglong(listing.names.size()), qlonglong(files.size()));
    std::printf("  scan of the search path      %8.1f ms (on one thread %.1f ms)\n",
                1000 * median(scanTimes), 1000 * median(oneThreadTimes));
    std::printf("  from the listing's archives  %8.1f ms (no archive read; their search order "
                "%.1f ms more)\n",
                1000 * median(listedTimes), 1000 * median(orderTimes));
    std::printf("  titles, one pass             %8.1f ms (on two threads %.1f ms; %lld script "
                "files)\n",
                1000 * median(titleTimes), 1000 * median(twoThreadTitleTimes),
                qlonglong(titles.filesRead()));
    std::printf("  levelshot of every map found %8.1f ms (%d found)\n", 1000 * median(findTimes),
                found);
    // The peak is the whole process's, so it includes openArena's work when both were asked for.
    std::printf("  peak memory                  %8.1f MiB\n", peakMegabytes());
}

} // namespace

int main(int argc, char** argv) {
    // Qt's TGA plugin warns about every file it refuses; the counts say it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QString arena;
    int archives = 0;
    // Options come in pairs of name and value. A last name without a value is ignored, and an
    // unknown name is skipped with its value. A value that is no number reads as 0: runs then
    // becomes 1, since a median needs a time, and archives stays off.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--openarena"))
            arena = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--archives"))
            archives = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    try {
        // Comes before any timed work, because the figures depend on it.
        useSystemTimeZoneWithoutRereading();
        if (!arena.isEmpty())
            openArena(arena);
        if (archives > 0)
            synthetic(archives);
    } catch (const std::exception& e) {
        // An exception from openArena also skips synthetic; what was printed before it stays.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

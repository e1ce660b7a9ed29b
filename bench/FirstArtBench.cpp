// Times the first title and picture a map's tip asks for right after a Get, in the program's
// window offscreen over the synthetic game: from the ask until each is known, the titles' scan
// over what Get read included. The map asked about is in the middle of the list.
//
//     tarvolin_bench_first_art [--runs 7] 1000 10000 30000
#include "GetWindow.h"
#include "SyntheticGame.h"
#include "Timing.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int runs = 7;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 30000};
    try {
        for (const int n : sizes) {
            const QString game = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n);
            SyntheticGame::waitUntilSettled(game);
            const QTemporaryDir cache;
            GetWindow window(game, cache.path(), cache.path() + QStringLiteral("/no-home"));
            std::vector<double> titles, pictures, keptTitles, keptPictures;
            for (int run = 0; run < runs; ++run) {
                for (const bool kept : {false, true}) {
                    // A fresh listing, then the next run's first Get from the index it kept.
                    window.startRun(kept);
                    window.clickGet();
                    const int middle = int(window.items().size() / 2);
                    if (middle < 1)
                        throw std::runtime_error("the Get listed no map");
                    const GetWindow::ArtTimes times = window.firstArt(middle);
                    (kept ? keptTitles : titles).push_back(times.title);
                    (kept ? keptPictures : pictures).push_back(times.picture);
                }
            }
            std::printf("%6d archives: first title %7.1f ms, first picture %7.1f ms; after a Get "
                        "from the kept index: %7.1f ms, %7.1f ms (medians of %d)\n",
                        n, 1000 * median(titles), 1000 * median(pictures),
                        1000 * median(keptTitles), 1000 * median(keptPictures), runs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

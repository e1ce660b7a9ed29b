// Times Get again with nothing changed as the player feels it: the built program, in a real X
// window (a private Xvfb), over the synthetic game, its Get button clicked through XTest as a
// mouse clicks it. Timed from the click to the program's last processor tick of the work that
// follows (it has then drawn all it will), against the bare one-thread scan measured in the same
// run, taking turns with it. When some archives cannot be read Get shows its report, which the
// player closes with Return: that is timed too, from the key to the last tick.
//
//     tarvolin_bench_get_window [--runs 7] [--quiet-ms 300] [--keep] [--program PATH] [30000 ...]
//
// --keep leaves the game folder, with the program's copy and what it said, for a profiler;
// --program times another build of the program instead of this one's.

#include "CpuWatch.h"
#include "FloorScan.h"
#include "SyntheticGame.h"
#include "Timing.h"
#include "XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Where the window places its controls (qt/MainWindow.cpp, qt/MapChoiceView.cpp); the page's
// own origin depends on the style and is measured on screen.
constexpr int windowWidth = 497, windowHeight = 239;
constexpr int pagesLeft = 8, pagesTop = 35, pagesWidth = 481;
constexpr QRect getOnPage(395, 57, 75, 21);
// Grey levels: text is darker than ink, frames darker than line.
constexpr int ink = 128, line = 230;

using std::chrono::milliseconds;
// Only reached when something is wrong.
constexpr milliseconds deadline(60000);

struct Options {
    int runs = 7;
    milliseconds quiet{300};
    bool keep = false;
    // Another build of the program, to compare with.
    QString program = QStringLiteral(TARVOLIN_PROGRAM);
};

// The player's game folder over the synthetic one: its folders linked, the program copied in
// (it reads its cvar catalogue from its own folder) with a catalogue, so that start-up has
// nothing to say.
QString layGame(const QString& synthetic, const QString& folder, const QString& program) {
    const QString game = folder + QStringLiteral("/game");
    if (!QDir().mkpath(game))
        fail(QStringLiteral("cannot make %1").arg(game));
    for (const QString& sub :
         {QStringLiteral("baseq3"), QString::fromLatin1(SyntheticGame::modFolder)})
        if (!QFile::link(synthetic + u'/' + sub, game + u'/' + sub))
            fail(QStringLiteral("cannot link %1 into %2").arg(sub, game));
    if (!QFile::copy(program, game + QStringLiteral("/tarvolin")))
        fail(QStringLiteral("cannot copy the program %1").arg(program));
    QFile catalogue(game + QStringLiteral("/cvarlist.ini"));
    if (!catalogue.open(QIODevice::WriteOnly) ||
        catalogue.write("[cvars]\r\ncount=1\r\ncvar0=com_maxfps\r\n[com_maxfps]\r\nmin=30\r\n"
                        "max=250\r\ninc=5\r\ndescription=Frames per second\r\n") < 0)
        fail(QStringLiteral("cannot write %1").arg(catalogue.fileName()));
    return game;
}

// The program as a player starts it from the game folder, with a home and XDG folders of its
// own, on the private display.
class Program {
public:
    Program(const QString& folder, const QString& game, const QString& display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = folder + QStringLiteral("/home");
        for (const auto& [name, sub] : {std::pair{"HOME", ""},
                                        {"XDG_CACHE_HOME", "/.cache"},
                                        {"XDG_CONFIG_HOME", "/.config"},
                                        {"XDG_DATA_HOME", "/.local/share"},
                                        {"XDG_RUNTIME_DIR", "/runtime"}}) {
            const QString path = home + QString::fromLatin1(sub);
            if (!QDir().mkpath(path) ||
                !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner))
                fail(QStringLiteral("cannot make %1").arg(path));
            environment.insert(QString::fromLatin1(name), path);
        }
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(game);
        log = folder + QStringLiteral("/program.log");
        process.setStandardOutputFile(log);
        process.setStandardErrorFile(log);
        process.start(game + QStringLiteral("/tarvolin"), {});
        if (!process.waitForStarted(int(deadline.count())))
            fail(QStringLiteral("the program cannot be started: ") + process.errorString());
    }
    ~Program() {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(10000);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_t(process.processId()); }
    // What it said, for a failure's message.
    QString said() const {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    QProcess process;
    QString log;
};

// Runs condition until it holds; fails saying what was waited for when the deadline passes.
template <typename Condition> void waitFor(const char* what, Condition condition) {
    const Clock::time_point end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > end)
            fail(QStringLiteral("waited in vain for ") + QString::fromLatin1(what));
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// A player working the window: where things are, and each action timed to the end of the work
// it sets off.
class Player {
public:
    Player(XClient& x, Program& program, ProcessCpu& cpu, ProcessCpu& server, milliseconds quiet)
        : x(x), program(program), cpu(cpu), server(server), quiet(quiet) {}

    void findWindow() {
        waitFor("the main window", [&] {
            for (unsigned long window : x.windowsOf(program.pid()))
                if (x.geometry(window).size() == QSize(windowWidth, windowHeight))
                    main = window;
            return main != 0;
        });
        settle();
        if (x.windowsOf(program.pid()).size() != 1)
            fail(QStringLiteral("the program shows more than its window at start: ") +
                 program.said());
        origin = x.geometry(main).topLeft();
    }

    // Clicks the Game Options tab and finds the Get button on its page.
    void showGameOptions() {
        const GreyPicture shot = x.picture(main);
        // Right of the last tab, the first frame line below the pages' top is the page's top
        // edge; along a row below it, the first from the left is its left edge.
        const int column = pagesLeft + pagesWidth - 12;
        int frameTop = -1;
        for (int y = pagesTop; y < shot.height && frameTop < 0; ++y)
            if (shot.at(column, y) < line)
                frameTop = y;
        int frameLeft = -1;
        for (int x = 0; frameTop >= 0 && x < shot.width && frameLeft < 0; ++x)
            if (shot.at(x, frameTop + 100) < line)
                frameLeft = x;
        if (frameTop < 0 || frameLeft < 0)
            fail(QStringLiteral("the pages' frame is not where the window puts it"));
        page = QPoint(frameLeft + 1, frameTop + 1);
        get = getOnPage.translated(page);
        if (getShown(shot))
            fail(QStringLiteral("the Get button shows before its page was picked"));
        // The tab captions: stretches of text in the band above the page, the second of them
        // Game Options. Words of one caption lie closer together than two captions.
        std::vector<std::pair<int, int>> captions;
        const QRect band(pagesLeft, pagesTop, pagesWidth, frameTop - 4 - pagesTop);
        for (int x = band.left(); x <= band.right(); ++x) {
            if (!shot.hasInk(QRect(x, band.top(), 1, band.height()), ink))
                continue;
            if (!captions.empty() && x - captions.back().second <= 8)
                captions.back().second = x;
            else
                captions.emplace_back(x, x);
        }
        if (captions.size() < 2)
            fail(QStringLiteral("the tab captions are not found"));
        act([&] {
            x.movePointer(origin.x() + (captions[1].first + captions[1].second) / 2,
                          origin.y() + band.center().y());
            x.click();
        });
        if (!getShown(x.picture(main)))
            fail(QStringLiteral("the Game Options page did not come up with its Get button"));
        // Resting over the button, where each click lands; its hover is drawn now, not timed.
        act([&] { x.movePointer(origin.x() + get.center().x(), origin.y() + get.center().y()); });
    }

    // Seconds from the click on Get to the program's last tick, once neither it nor the X server
    // has worked for the quiet time (the server idles in small ticks of its own); whether Get
    // showed its report, which is then left open.
    struct Timed {
        double program = 0;
        bool reported = false;
    };
    Timed clickGet() {
        Timed timed = act([&] { x.click(); });
        timed.reported = x.windowsOf(program.pid()).size() > 1;
        return timed;
    }
    // Return on the open report, timed the same way; the report is gone afterwards.
    Timed closeReport() {
        const Timed timed = act([&] { x.key("Return"); });
        if (x.windowsOf(program.pid()).size() != 1)
            fail(QStringLiteral("the report did not close"));
        return timed;
    }

private:
    bool getShown(const GreyPicture& shot) const {
        return shot.hasInk(get.adjusted(3, 3, -3, -3), ink);
    }
    void settle() { waitForQuiet({&cpu, &server}, Clock::now(), quiet, deadline); }
    template <typename Action> Timed act(Action action) {
        cpu.sample();
        server.sample();
        const Clock::time_point start = Clock::now();
        action();
        const Burst burst = waitForQuiet({&cpu, &server}, start, quiet, deadline);
        if (!burst.ran[0])
            fail(QStringLiteral("the program did nothing for the action"));
        return {std::chrono::duration<double>(burst.lastGrowth[0] - start).count(), false};
    }

    XClient& x;
    Program& program;
    ProcessCpu& cpu;
    ProcessCpu& server;
    milliseconds quiet;
    unsigned long main = 0;
    QPoint origin;
    QPoint page;
    QRect get;
};

struct Figures {
    double floor = 0, first = 0, again = 0, close = 0, cpu = 0, closeCpu = 0;
    bool reported = false;
};

Figures measure(const QString& synthetic, const Options& options) {
    const std::string root = QFile::encodeName(synthetic).toStdString();
    FloorCount floorCount;
    auto floor = [&] {
        FloorCount count;
        floorScan(root + "/baseq3", count);
        floorScan(root + '/' + SyntheticGame::modFolder, count);
        floorCount = count;
    };
    QTemporaryDir folder;
    // Kept for a profiler, which finds the program's symbols in its copy.
    folder.setAutoRemove(!options.keep);
    if (!folder.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QString game = layGame(synthetic, folder.path(), options.program);
    if (options.keep)
        std::printf("kept: %s\n", qPrintable(folder.path()));
    PrivateDisplay display;
    XClient x(display.name());
    Program program(folder.path(), game, display.name());
    ProcessCpu cpu(program.pid());
    ProcessCpu server(display.serverPid());
    Player player(x, program, cpu, server, options.quiet);
    player.findWindow();
    player.showGameOptions();

    Figures f;
    // The first Get of the run lists from scratch and fills the drop-down; the rounds then take
    // turns with the floor, so that a slow spell of the machine hits both.
    floor();
    const Player::Timed first = player.clickGet();
    f.first = first.program;
    f.reported = first.reported;
    // Every Get reports the archives that cannot be read, and only then.
    const bool expectReport = floorCount.unreadable > 0;
    auto checkReport = [&](const Player::Timed& timed) {
        if (timed.reported != expectReport)
            fail(expectReport ? QStringLiteral("Get did not report the archives it cannot read")
                              : QStringLiteral("Get reported something: ") + program.said());
        return timed.reported ? player.closeReport().program : 0.0;
    };
    checkReport(first);
    std::vector<double> floors, agains, closes, cpus, closeCpus;
    for (int i = 0; i < options.runs; ++i) {
        floors.push_back(seconds(floor));
        const double before = cpu.seconds();
        const Player::Timed again = player.clickGet();
        cpus.push_back(cpu.seconds() - before);
        agains.push_back(again.program);
        const double beforeClose = cpu.seconds();
        closes.push_back(checkReport(again));
        closeCpus.push_back(cpu.seconds() - beforeClose);
    }
    f.floor = median(floors);
    f.again = median(agains);
    f.close = median(closes);
    f.cpu = median(cpus);
    f.closeCpu = median(closeCpus);
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Options options;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            options.program = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--keep") == 0)
            options.keep = true;
        else if (std::strcmp(argv[i], "--quiet-ms") == 0 && i + 1 < argc)
            options.quiet = milliseconds(std::max(50, std::atoi(argv[++i])));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {30000};
    std::printf("median of %d warm runs taking turns with the floor, the program in Xvfb, each "
                "action timed to the last tick before %lld ms without one\n",
                options.runs, static_cast<long long>(options.quiet.count()));
    std::printf("%7s %8s %8s %6s %8s %6s %8s %8s %9s\n", "N", "floor s", "Get s", "ratio",
                "again s", "ratio", "cpu s", "close s", "close cpu");
    try {
        for (int n : sizes) {
            const QString game = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n);
            SyntheticGame::waitUntilSettled(game);
            const Figures f = measure(game, options);
            std::printf("%7d %8.4f %8.4f %6.2f %8.4f %6.2f %8.4f %8.4f %9.4f\n", n, f.floor,
                        f.first, f.first / f.floor, f.again, f.again / f.floor, f.cpu,
                        f.reported ? f.close : 0.0, f.reported ? f.closeCpu : 0.0);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_get_window: %s\n", e.what());
        return 1;
    }
    std::printf(
        "floor = bare pread() scan of baseq3 and the mod, one thread, in this process; Get = the "
        "run's first\nGet, from the click to the program's last tick; again = Get again with "
        "nothing changed, the same;\ncpu = the program's processor time for it, all threads; "
        "close = Return on Get's report of\nunreadable archives to the program's last tick (Qt's X "
        "platform wakes once about 100 ms\nafter a window loses the focus); close cpu = the "
        "processor time of that\n");
    return 0;
}

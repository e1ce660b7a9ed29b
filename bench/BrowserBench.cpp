// Times the map browser in the program's window, offscreen: opening it over every map of a Get
// (click to painted), typing into its filter (one key, then three), clearing the filter again, and
// the process's memory once pages of rows with pictures have been shown.
//
// The synthetic game's levelshots are not pictures, and its scripts are not arena files: the bench
// plays the game through a folder of its own that links the synthetic archives and adds one
// archive with a title for every map and a JPEG levelshot for the first maps.
//
//     tarvolin_bench_browser [--runs 7] [1000 10000 30000]

#include "SilentDialogs.h"
#include "SyntheticGame.h"
#include "Timing.h"
#include "app/GameLocation.h"
#include "app/TMForm.h"
#include "launch/ProcessStart.h"
#include "qt/MainWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <zip.h>

namespace {

// Throws instead of exiting, so the temporary folders and the window are torn down on the way to
// main, which prints the text and returns 1.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// How many maps get a picture: more than the picture cache holds (about 170 at 256 pixels).
constexpr int picturedMaps = 600;

// Deferred deletions are sent by hand because processEvents, called outside a running event loop,
// leaves them queued. The last pass handles whatever the earlier ones and the deletions posted, so
// a timing that ends here includes the repaint.
void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Gives neighbouring seeds clearly different hues: seed 9 gets 333, seed 10 gets 370 % 360 = 10.
// The number drawn on top keeps pictures with the same hue apart.
QByteArray jpeg(int seed) {
    QImage image(256, 192, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(seed * 37 % 360, 160, 200));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return buffer.data();
}

// The archive that gives every map a title and the first ones a picture; named to sort last, so
// that the game searches it first.
void writeArt(const QString& path, int maps) {
    std::vector<std::pair<QByteArray, QByteArray>> entries;
    QByteArray arenas;
    // Map 12 becomes map00012 with the title "^2Arena ^7number 12". The five-digit padding matches
    // the levelshot names below.
    for (int i = 0; i < maps; ++i)
        arenas += QStringLiteral("{ map map%1 longname \"^%2Arena ^7number %3\" type \"ffa\" }\n")
                      .arg(i, 5, 10, QChar(u'0'))
                      .arg(i % 10)
                      .arg(i)
                      .toLatin1();
    entries.emplace_back("scripts/arenas.txt", arenas);
    for (int i = 0; i < std::min(maps, picturedMaps); ++i)
        entries.emplace_back(
            QStringLiteral("levelshots/map%1.jpg").arg(i, 5, 10, QChar(u'0')).toLatin1(), jpeg(i));
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        fail(QStringLiteral("cannot create %1").arg(path));
    for (const auto& [name, data] : entries) {
        // The last argument 0 leaves the bytes owned by entries. libzip reads them only in
        // zip_close, so entries must stay alive and unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, 0) < 0)
            fail(QStringLiteral("cannot add %1").arg(QString::fromLatin1(name)));
    }
    // The archive is written here, so a full disk or an unwritable folder may show up only now.
    if (zip_close(archive) != 0)
        fail(QStringLiteral("cannot write %1").arg(path));
}

// A game folder over the synthetic one: its baseq3, its mod's archives and loose maps linked, and
// the art archive beside them.
void layGame(const QString& synthetic, const QString& folder, int archives) {
    // baseq3 is linked whole, but the mod's folder is a real one with each entry linked singly.
    // Were it a link too, the art archive would be written into the synthetic game itself.
    const QString mod = QString::fromLatin1(SyntheticGame::modFolder);
    if (!QFile::link(synthetic + QStringLiteral("/baseq3"), folder + QStringLiteral("/baseq3")) ||
        !QDir(folder).mkdir(mod))
        fail(QStringLiteral("cannot lay out %1").arg(folder));
    const QDir from(synthetic + u'/' + mod);
    for (const QString& name : from.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (!QFile::link(from.filePath(name), folder + u'/' + mod + u'/' + name))
            fail(QStringLiteral("cannot link %1").arg(name));
    writeArt(folder + u'/' + mod + QStringLiteral("/zzzz-art.pk3"), archives);
}

// Reads one memory figure of this process. field includes the colon; the kernel gives the value in
// kB, so "VmRSS:   20480 kB" is cut to "20480" and returned as 20.0.
double megabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("/proc/self/status cannot be read"));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toDouble() /
                   1024.0;
    fail(QStringLiteral("/proc/self/status has no %1").arg(QString::fromLatin1(field)));
}

// Times are medians in seconds, which main prints as milliseconds; memory is in units of 1024 kB.
struct Figures {
    int maps = 0;
    double open = 0, oneKey = 0, threeKeys = 0, clear = 0;
    double rssBefore = 0, rssPictures = 0, peak = 0;
};

// Delivers the key straight to the widget, so neither focus nor the platform plugin matters. A
// line edit inserts text, not code, so a typed character needs both. Settling inside makes a timed
// call last until the repaint.
void key(QWidget* to, int code, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &release);
    settle();
}

// Builds the window over one game, runs a Get, then takes the times before the memory figures. The
// cache folder is new for each call, so nothing kept for one size helps the next. The window is
// declared after the form and dialogs it is given, so it is destroyed before them.
Figures measure(const QString& game, int runs) {
    QTemporaryDir cache;
    SilentDialogs dialogs;
    SystemProcessStarter starter;
    TMForm form(GameLocation(game + QStringLiteral("/tarvolin"), game, cache.path()), dialogs,
                starter, QLocale(QLocale::English, QLocale::UnitedStates));
    form.FormCreate();
    MainWindow window(form, dialogs);
    window.show();
    form.mods.ModList.setItemIndex(int(form.mods.folders().indexOf(SyntheticGame::modFolder)));
    form.mods.ModListClick();
    // findChild sees only widgets that exist already, so the pages are created before the buttons
    // are looked up.
    window.createAllPages();
    auto* browse = window.findChild<QPushButton*>(QStringLiteral("BrowseMapsButton"));
    auto* get = window.findChild<QPushButton*>(QStringLiteral("GetButton"));
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
    if (!browse || !get || !pages)
        fail(QStringLiteral("the window has no browse button"));
    pages->setCurrentIndex(1);
    get->click();
    // Art work still running after the Get would otherwise leak into the first timing and the
    // memory baseline.
    form.maps.art.waitUntilIdle();
    settle();

    Figures f;
    // One entry of the box is not counted as a map.
    f.maps = form.maps.MapBox.count() - 1;
    // Has to be read before the browser is first opened, as it is the baseline for the later
    // figures.
    f.rssBefore = megabytes("VmRSS:");
    // Finds the dialog anew at each call, since settling after a close may delete it. It also
    // serves as the check that the click really opened the browser.
    const auto browser = [&] {
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("MapBrowser"));
        if (!dialog || !dialog->isVisible())
            fail(QStringLiteral("the browser did not open"));
        return dialog;
    };
    std::vector<double> open, one, three, clear;
    for (int run = 0; run < runs; ++run) {
        open.push_back(seconds([&] {
            browse->click();
            settle();
        }));
        auto* filter = browser()->findChild<QLineEdit*>(QStringLiteral("MapFilter"));
        one.push_back(seconds([&] { key(filter, Qt::Key_7, QStringLiteral("7")); }));
        // The filter already holds "7", so the time of the first key is added to that of the other
        // two: 12 ms, then 9 ms for "3" and "1", gives 21 ms for "731".
        three.push_back(one.back() + seconds([&] {
                            key(filter, Qt::Key_3, QStringLiteral("3"));
                            key(filter, Qt::Key_1, QStringLiteral("1"));
                        }));
        // One Backspace for each key typed above, so the filter ends empty; change the two
        // together.
        clear.push_back(seconds([&] {
            for (int i = 0; i < 3; ++i)
                key(filter, Qt::Key_Backspace);
        }));
        // Closing is left out of the timings, and settling clears away its pending events before
        // the next run's click.
        browser()->reject();
        settle();
    }
    f.open = median(open);
    f.oneKey = median(one);
    f.threeKeys = median(three);
    f.clear = median(clear);

    // Page by page through the pictured maps, each page drawn with its pictures.
    browse->click();
    settle();
    auto* filter = browser()->findChild<QLineEdit*>(QStringLiteral("MapFilter"));
    auto* table = browser()->findChild<QTableView*>(QStringLiteral("MapTable"));
    // Stops at row 600 with 1000 maps, or at row 299 with 300. Without a current row the index
    // gives -1, so the loop still starts.
    while (table->currentIndex().row() < std::min(picturedMaps, f.maps - 1)) {
        const int before = table->currentIndex().row();
        key(filter, Qt::Key_PageDown);
        // repaint draws at once instead of queueing, so the new page has been painted before the
        // wait for its art. The settle afterwards handles the events that finished art posted.
        table->viewport()->repaint();
        form.maps.art.waitUntilIdle();
        settle();
        // A key that no longer moves the row would otherwise keep the loop running forever.
        if (table->currentIndex().row() == before)
            break;
    }
    // Read while the browser is still open, so its rows and pictures count.
    f.rssPictures = megabytes("VmRSS:");
    // The kernel's high-water mark does not fall, so with several sizes in one run a later row
    // includes the peaks of the earlier ones. Ascending sizes keep the column meaningful.
    f.peak = megabytes("VmHWM:");
    browser()->reject();
    settle();
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    // QApplication picks its platform when constructed, so this must come first. A platform set by
    // the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 7;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        // At least one run, because a median needs a value: "--runs 0" gives 1.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {1000, 10000, 30000};
    std::printf("median of %d, offscreen window; %d maps with pictures\n", runs, picturedMaps);
    std::printf("%7s %7s %8s %8s %8s %8s %9s %9s %8s\n", "N", "maps", "open ms", "1 key ms",
                "3 keys ms", "clear ms", "RSS MB", "shown MB", "peak MB");
    try {
        for (int n : sizes) {
            const QString synthetic = SyntheticGame::ensure(QStringLiteral(BENCH_CACHE_DIR), n);
            // Removed with its links at the end of each pass, while the synthetic archives they
            // point to stay for later runs.
            const QTemporaryDir folder;
            layGame(synthetic, folder.path(), n);
            SyntheticGame::waitUntilSettled(folder.path());
            const Figures f = measure(folder.path(), runs);
            std::printf("%7d %7d %8.1f %8.1f %8.1f %8.1f %9.1f %9.1f %8.1f\n", n, f.maps,
                        f.open * 1000, f.oneKey * 1000, f.threeKeys * 1000, f.clear * 1000,
                        f.rssBefore, f.rssPictures, f.peak);
            // Shows each finished row at once even through a pipe, and keeps it ahead of an error
            // from a later size.
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_browser: %s\n", e.what());
        return 1;
    }
    std::printf(
        "open = the button clicked to the browser painted over every map; 1 key = \"7\" typed "
        "into\nthe filter to the table painted; 3 keys = \"731\", one key at a time; clear = three "
        "Backspaces\nback to every map; RSS = the process after Get, before the browser; shown = "
        "after paging\nthrough the pictured maps with every page's pictures drawn; peak = the "
        "process's peak\n");
    return 0;
}

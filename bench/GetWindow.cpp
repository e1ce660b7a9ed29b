/*
 * Drives the real form and main window in one process so that a benchmark can repeat and time a
 * player's actions. The constructor picks the synthetic mod, builds the pages and keeps pointers
 * to the Get button and the map box. Clicks and the popup go through the widgets, while resets and
 * readings go straight to the form. Actions end in settle(), so that their layout and painting are
 * done before the next one starts.
 */
#include "GetWindow.h"

#include "SyntheticGame.h"
#include "Timing.h"
#include "app/GameLocation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <stdexcept>
#include <vector>

namespace {

// The window is made from the form as the program makes it: after the creation event.
TMForm& created(TMForm& form) {
    form.FormCreate();
    return form;
}

} // namespace

// Handling events can post further ones, hence the second pass after the posted events are sent.
// It does not wait for background threads or for timers not yet due.
void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

GetWindow::GetWindow(const QString& game, const QString& cacheFolder, const QString& homeFolder)
    : form(GameLocation(game + QStringLiteral("/tarvolin"), game, cacheFolder), dialogs, starter,
           QLocale(QLocale::English, QLocale::UnitedStates)),
      window(created(form), dialogs) {
    if (homeFolder.contains(u' ') || homeFolder.contains(u'\t'))
        throw std::runtime_error("the home folder's path holds a blank: " +
                                 homeFolder.toStdString());
    form.gameOptions.CommandLine.setText(QStringLiteral("+set fs_homepath ") + homeFolder);
    window.show();
    form.mods.ModList.setItemIndex(int(form.mods.folders().indexOf(SyntheticGame::modFolder)));
    form.mods.ModListClick();
    // findChild() sees only widgets that exist, so the pages are made before the lookups.
    window.createAllPages();
    get = window.findChild<QPushButton*>(QStringLiteral("GetButton"));
    box = window.findChild<QComboBox*>(QStringLiteral("MapBox"));
    auto* pages = window.findChild<QTabWidget*>();
    if (!get || !box || !pages)
        throw std::runtime_error("the window has no Get button, map list or pages");
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(box))
            pages->setCurrentIndex(i);
    // startRun() comes back to this index, and needs a second mod to leave it for.
    mod = form.mods.ModList.itemIndex();
    if (form.mods.ModList.count() < 2)
        throw std::runtime_error("the game has no second mod to pick");
    settle();
}

void GetWindow::clickGet() {
    get->click();
    settle();
}

double GetWindow::openDropDown() {
    const double time = seconds([&] {
        box->showPopup();
        settle();
    });
    // Closed and settled outside the timed part, so this work is not counted here or in the next
    // timing.
    box->hidePopup();
    settle();
    return time;
}

void GetWindow::startRun(bool keepIndex) {
    form.maps.MapNames = MapNameCache();
    // The last Get's index is written in the background: a run starts once it is there.
    form.maps.MapIndex.finishWriting();
    // Removed only after the pending write has ended, which could otherwise put the file back.
    if (!keepIndex)
        QFile::remove(form.maps.MapIndex.path());
    // Any other index will do: from mod 3 the selection goes 3, 0, 3; from mod 0 it goes 0, 1, 0.
    form.mods.ModList.setItemIndex(mod == 0 ? 1 : 0);
    form.mods.ModListClick();
    form.mods.ModList.setItemIndex(mod);
    form.mods.ModListClick();
    window.render();
    settle();
}

double GetWindow::startTip() {
    form.maps.MapBox.setItemIndex(form.maps.MapBox.count() - 1);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(seconds([&] { (void)form.startPreview(); }));
    form.maps.MapBox.setItemIndex(0);
    return median(times);
}

QStringList GetWindow::items() const {
    return form.maps.MapBox.items();
}

int GetWindow::selected() const {
    return box->currentIndex();
}

// Both times run from the same start, so they overlap and must not be added. The first two calls
// only set the work going; the loop then polls, handling events for about a millisecond a pass,
// until both are known.
GetWindow::ArtTimes GetWindow::firstArt(int index) {
    const QString map = form.maps.MapBox.item(index);
    QElapsedTimer clock;
    clock.start();
    std::optional<double> title;
    std::optional<double> picture;
    form.maps.art.title(map);
    form.maps.art.picture(map);
    while (!title || !picture) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!title && form.maps.art.hasTitles())
            title = double(clock.nsecsElapsed()) / 1e9;
        // Asked again as the tip asks again once told: a picture is read only after the scan.
        if (!picture && form.maps.art.picture(map))
            picture = double(clock.nsecsElapsed()) / 1e9;
    }
    return {*title, *picture};
}

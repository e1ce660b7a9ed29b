#pragma once

#include "app/Dialogs.h"
#include "app/TMForm.h"
#include "launch/ProcessStart.h"
#include "qt/MainWindow.h"

#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QPushButton;

// The program's window over a synthetic game, offscreen, with the mod selected and the page of the
// map list shown, for the Get bench to press Get in as a player does.
class GetWindow {
public:
    // The map name index is kept in cacheFolder. homeFolder is typed into the command line as
    // "+set fs_homepath <homeFolder>", which overrides every other home folder: Get searches it
    // first whatever HOME the bench runs with. It must hold no blank, which the engine's command
    // line cannot carry.
    GetWindow(const QString& game, const QString& cacheFolder, const QString& homeFolder);
    GetWindow(const GetWindow&) = delete;
    GetWindow& operator=(const GetWindow&) = delete;

    // Clicks Get and returns once the window has drawn what it did.
    void clickGet();
    // Seconds to show the drop-down's popup and paint it; the popup is closed again.
    double openDropDown();
    // What the next Get finds as the first of a run: an empty cache, and only the placeholder in
    // the drop-down, emptied as a player empties it, by picking another mod and back (which also
    // lets go of what the last Get showed). Without the index file it lists from scratch; with
    // it, it is the run after one that kept it.
    void startRun(bool keepIndex);

    // Seconds to work out Start's tip, as resting the mouse on Start does, with the last listed map
    // chosen (the median of a few); the placeholder is chosen again afterwards.
    double startTip();

    // Seconds from asking the title and the picture of the map at index, as the map's tip asks
    // them right after a Get, until each is known (the title's scan included).
    struct ArtTimes {
        double title;
        double picture;
    };
    ArtTimes firstArt(int index);

    QStringList items() const;
    int selected() const;
    std::size_t archivesRead() const { return form.maps.MapNames.archivesRead(); }
    QString indexPath() const { return form.maps.MapIndex.path(); }
    // The lines of the last error report: its first introduces the archives that could not be
    // read.
    int reportLines() const { return int(dialogs.lastError.count(u'\n')); }

private:
    // Every archive that cannot be read ends in the error report; the bench counts it.
    class CountingDialogs : public Dialogs {
    public:
        void showError(const QString& text) override { lastError = text; }
        void showMessage(const QString&, const QString&) override {}
        bool askYesNo(const QString&, const QString&) override { return false; }
        bool askToProceed(const QString&, const QString&, const QString&, const QString&) override {
            return false;
        }
        std::optional<QStringList> chooseFiles(const OpenFiles&) override { return std::nullopt; }
        QString lastError;
    };

    CountingDialogs dialogs;
    SystemProcessStarter starter;
    TMForm form;
    MainWindow window;
    QPushButton* get = nullptr;
    QComboBox* box = nullptr;
    int mod = -1;
};

// Lets the window's queued work run: the click's own work is synchronous, what follows is layout
// and painting.
void settle();

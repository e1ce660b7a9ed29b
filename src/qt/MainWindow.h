#pragma once

#include "app/Dialogs.h"
#include "app/TMForm.h"
#include "qt/ViewContext.h"

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class BaseGameView;
class GameOptionsView;
class MapBrowserOpener;
class MapChoiceView;
class ModsView;
class ProfilesView;
class ProgramOptionsView;
class QPushButton;
class QTabWidget;
class TuningView;

// The window on screen. It holds no decisions: each user action sets the user's choice in the
// model, runs the handler through the error report, and then redraws what the model changed. Each
// model of the form has a view of its own, which makes, binds and draws its controls; the window
// holds the Start button and the pages, and makes each page's controls when it is first shown.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(TMForm& form, Dialogs& dialogs);
    ~MainWindow() override;

    // Brings every widget whose model changed since the last call up to date; makes the active
    // page's controls first if they are not made yet.
    void render();

    // Makes the controls of every page; the window makes each page's only when it is first
    // shown, as most starts never show most pages.
    void createAllPages();

    // How long the window, gone at Start, waits for the engine to fail before it closes for good.
    void setEngineWatchTime(std::chrono::milliseconds time) { engineWatchTime = time; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls around the pages and those of the first page.
    void createControls();
    // Makes the page's controls and binds them, unless they are made already.
    void createPage(int index);
    void setTabOrder();
    void bindUserActions();
    // Runs a handler through the error report, then redraws; closes the window when asked to.
    void dispatch(const std::function<void()>& handler);
    // After a Start: hides the window at once and watches the engine for its first seconds. The
    // window comes back with the report when the engine fails then, and closes otherwise. False
    // when there is no engine to watch.
    bool watchStartedEngine();
    // Closes the window; the program ends with it.
    void closeForGood();

    TMForm& form;
    Dialogs& dialogs;
    ViewContext context;
    std::chrono::milliseconds engineWatchTime;

    QPushButton* startButton = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* gameModsPage = nullptr;
    QWidget* gameOptionsPage = nullptr;
    QWidget* morvexPage = nullptr;
    QWidget* programOptionsPage = nullptr;

    std::unique_ptr<ProfilesView> profilesView;
    std::unique_ptr<GameOptionsView> gameOptionsView;
    std::unique_ptr<BaseGameView> baseGameView;
    std::unique_ptr<ModsView> modsView;
    std::unique_ptr<MapChoiceView> mapChoiceView;
    std::unique_ptr<MapBrowserOpener> mapBrowserOpener;
    std::unique_ptr<TuningView> tuningView;
    std::unique_ptr<ProgramOptionsView> programOptionsView;
};

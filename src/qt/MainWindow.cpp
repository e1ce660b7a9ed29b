#include "qt/MainWindow.h"

#include "app/ErrorReport.h"
#include "launch/EngineOutcome.h"
#include "qt/BaseGameView.h"
#include "qt/GameOptionsView.h"
#include "qt/ListPopupStyle.h"
#include "qt/MapBrowserOpener.h"
#include "qt/MapChoiceView.h"
#include "qt/ModsView.h"
#include "qt/Placement.h"
#include "qt/ProfilesView.h"
#include "qt/ProgramOptionsView.h"
#include "qt/TuningView.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>

MainWindow::MainWindow(TMForm& form, Dialogs& dialogs)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      form(form), dialogs(dialogs),
      context([this](const std::function<void()>& handler) { dispatch(handler); }),
      engineWatchTime(::engineWatchTime) {
    setObjectName(QStringLiteral("MForm"));
    setWindowTitle(QStringLiteral("Tarvolin"));
    setFixedSize(497, 239);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // The layout was drawn for Tahoma 8 pt. Where Tahoma is missing, Liberation Sans (Arial's
    // widths) is the closest common family; DejaVu Sans, the usual system font here, is wider and
    // cuts "Executable" and "Create map" inside their labels.
    QFont small = font();
    for (const QString& family :
         {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")})
        if (QFontDatabase::families().contains(family)) {
            small = QFont(family);
            break;
        }
    small.setPointSize(8);
    setFont(small);

    ListPopupStyle::useForApplication();
    createControls();
    bindUserActions();
    // Makes the page that is shown first.
    render();
    setTabOrder();
    // The window starts with the focus on the pages' tab bar. Qt would give it to the control
    // that follows the window in the chain, which the chain's moves leave to the command line.
    pages->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    // Made in the order the Tab key visits them, see setTabOrder.
    profilesView = std::make_unique<ProfilesView>(
        form.profiles, context, this, [this] { this->form.ProfilesBoxChange(); },
        [this] { this->form.CreateButtonClick(); });
    pages = place<QTabWidget>(this, "Pages", 8, 35, 481, 169);
    gameOptionsView = std::make_unique<GameOptionsView>(
        form.gameOptions, context, this, [this](int index) { return this->form.engineTip(index); });
    startButton =
        place<QPushButton>(this, "StartButton", QStringLiteral("Start"), 394, 210, 95, 21);

    gameModsPage = addPage(pages, "GameModsPage", QStringLiteral("Game Mods"));
    modsView = std::make_unique<ModsView>(form.mods, context, gameModsPage);

    // The other pages' controls are made when each is first shown.
    gameOptionsPage = addPage(pages, "GameOptionsPage", QStringLiteral("Game Options"));
    morvexPage = addPage(pages, "MorvexPage", QStringLiteral("Morvex"));
    programOptionsPage = addPage(pages, "ProgramOptions", QStringLiteral("Program Options"));
    for (QWidget* page : {gameOptionsPage, morvexPage, programOptionsPage})
        page->installEventFilter(this);
    mapChoiceView = std::make_unique<MapChoiceView>(form.maps, context,
                                                    [this] { this->form.GetButtonClick(); });
    mapBrowserOpener = std::make_unique<MapBrowserOpener>(form.maps, context,
                                                          [this] { this->form.GetButtonClick(); });
    baseGameView = std::make_unique<BaseGameView>(form.baseGame, context);
    tuningView = std::make_unique<TuningView>(
        form.tuning, context, [this] { this->form.MorvexLoadButtonClick(); },
        [this] { this->form.MorvexSaveButtonClick(); });
    programOptionsView = std::make_unique<ProgramOptionsView>(form.programOptions, context);
}

void MainWindow::createPage(int index) {
    QWidget* page = pages->widget(index);
    if (page == gameOptionsPage && !gameOptionsView->isCreated()) {
        gameOptionsView->create(page);
        mapChoiceView->create(page);
        mapBrowserOpener->create(page);
        baseGameView->create(page);
    } else if (page == morvexPage && !tuningView->isCreated()) {
        tuningView->create(page);
    } else if (page == programOptionsPage && !profilesView->isCreated()) {
        profilesView->create(page);
        programOptionsView->create(page);
    } else {
        return;
    }
    // Controls made on a page already on screen would stay hidden.
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    for (QPushButton* button : page->findChildren<QPushButton*>())
        button->installEventFilter(this);
}

void MainWindow::createAllPages() {
    for (int index = 0; index < pages->count(); ++index)
        createPage(index);
    render();
}

void MainWindow::setTabOrder() {
    // Qt chains widgets in the order they are made, and a widget made later goes just before the
    // window's own place in the chain. Two moves give the controls their turns: Start, the pages'
    // tab bar, the shown page's controls, the command line, the profiles. Every page's controls
    // are made in their order, so those of a page made later take their turns between the tab bar
    // and the command line. A widget whose focus goes to a child of its own (the pages, the
    // command line) moves with its children; chaining single controls after the pages instead
    // would put each after the last control of every page made so far.
    QWidget::setTabOrder(startButton, pages);
    QWidget::setTabOrder(gameOptionsView->commandLineWidget(), profilesView->selector());
}

void MainWindow::bindUserActions() {
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(this);

    connect(startButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.StartButtonClick(); }); });
    // Copying when Start would refuse reports the reason, as Start does.
    auto* copyCommandLine = new QAction(QStringLiteral("Copy command line"), startButton);
    copyCommandLine->setObjectName(QStringLiteral("CopyCommandLineAction"));
    startButton->addAction(copyCommandLine);
    startButton->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copyCommandLine, &QAction::triggered, this, [this] {
        dispatch([this] { QGuiApplication::clipboard()->setText(form.startCommandLine()); });
    });
    // The browser's key works on every page; its pick shows on the page of MapBox.
    connect(new QShortcut(MapBrowserOpener::key(), this), &QShortcut::activated, this, [this] {
        pages->setCurrentWidget(gameOptionsPage);
        mapBrowserOpener->open(this);
    });
    connect(pages, &QTabWidget::currentChanged, this,
            [this](int index) { dispatch([this, index] { form.Pages.setActivePage(index); }); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Made as the page appears, before Qt looks among its controls for one to take the focus that
    // was on the page going away.
    if (event->type() == QEvent::Show &&
        (watched == gameOptionsPage || watched == morvexPage || watched == programOptionsPage))
        createPage(pages->indexOf(static_cast<QWidget*>(watched)));
    // Worked out as the tip is asked for, so it always shows what a click would run now. Shown as
    // plain text, which a tip keeps one command a line at its full width (marked-up text is
    // wrapped at about 80 characters); marked up only when Qt would take it for markup, so that
    // nothing in a path or a name is ever read as a tag.
    if (watched == startButton && event->type() == QEvent::ToolTip) {
        const QString tip = form.startPreview();
        startButton->setToolTip(
            Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpacePre) : tip);
    }
    // Enter presses the focused button as Space does, as on the game's home platform; Qt keeps
    // that for the default buttons of dialogs.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dispatch(const std::function<void()>& handler) {
    ErrorReport::run(dialogs, handler);
    render();
    if (form.closeRequested() && !watchStartedEngine())
        closeForGood();
}

bool MainWindow::watchStartedEngine() {
    const int descriptor = form.startedEngineDescriptor();
    if (descriptor < 0)
        return false;
    // Gone at once, as the player expects of Start; the engine's end or the time's, whichever
    // comes first, decides what follows.
    hide();
    auto* ended = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    auto* timeUp = new QTimer(this);
    timeUp->setSingleShot(true);
    const auto stop = [ended, timeUp] {
        ended->setEnabled(false);
        timeUp->stop();
        ended->deleteLater();
        timeUp->deleteLater();
    };
    connect(ended, &QSocketNotifier::activated, this, [this, stop] {
        stop();
        const std::optional<QString> report = form.engineEnded();
        if (!report) {
            closeForGood();
            return;
        }
        show();
        raise();
        activateWindow();
        render();
        dialogs.showError(*report);
    });
    connect(timeUp, &QTimer::timeout, this, [this, stop] {
        stop();
        form.stopWatchingEngine();
        closeForGood();
    });
    timeUp->start(engineWatchTime);
    return true;
}

void MainWindow::closeForGood() {
    close();
    // A window closed while hidden does not end the event loop by itself.
    QCoreApplication::quit();
}

void MainWindow::render() {
    // The page to be shown has its controls before anything is drawn; the controls of a page not
    // made yet are drawn when it is made, as their models' revisions are then new to the window.
    createPage(form.Pages.activePage());
    modsView->render();
    profilesView->render();
    gameOptionsView->render();
    mapChoiceView->render();
    baseGameView->render();
    tuningView->render();
    programOptionsView->render();
    if (context.needsRender(form.Pages)) {
        const QSignalBlocker block(pages);
        pages->setCurrentIndex(form.Pages.activePage());
    }
    const std::pair<const Page*, QWidget*> pageWidgets[] = {
        {&form.mods.GameModsPage, gameModsPage},
        {&form.gameOptions.GameOptionsPage, gameOptionsPage},
        {&form.tuning.MorvexPage, morvexPage},
        {&form.programOptions.ProgramOptions, programOptionsPage}};
    for (const auto& [page, widget] : pageWidgets)
        if (context.needsRender(*page))
            widget->setEnabled(page->isEnabled());
    context.renderEnabled(startButton, form.StartButton);
}

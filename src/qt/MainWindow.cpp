#include "qt/MainWindow.h"

#include "app/ErrorReport.h"
#include "qt/ArrowButtons.h"
#include "qt/ListPopupStyle.h"
#include "qt/ToolTipListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringListModel>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>

namespace {

template <class W>
W* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

template <class W>
W* place(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
         int height) {
    W* widget = place<W>(parent, name, left, top, width, height);
    if constexpr (std::is_base_of_v<QGroupBox, W>)
        widget->setTitle(caption);
    else
        widget->setText(caption);
    return widget;
}

QComboBox* placeList(QWidget* parent, const char* name, int left, int top, int width,
                     std::function<QString(int)> toolTip = nullptr) {
    auto* box = place<QComboBox>(parent, name, left, top, width, 21);
    // A plain string model takes a whole list in one reset; the default item model builds an
    // object per row, which tens of thousands of maps would feel.
    if (toolTip)
        box->setModel(new ToolTipListModel(std::move(toolTip), box));
    else
        box->setModel(new QStringListModel(box));
    // Lists of tens of thousands of maps open at once only when rows need no measuring.
    if (auto* view = qobject_cast<QListView*>(box->view()))
        view->setUniformItemSizes(true);
    return box;
}

// A label takes at least the room its caption needs in the font at hand, as labels that size
// themselves to their text do; the layout's sizes were measured in a font that may be missing.
QLabel* placeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                   int width, int height) {
    auto* label = place<QLabel>(parent, name, caption, left, top, width, height);
    label->resize(label->size().expandedTo(label->sizeHint()));
    return label;
}

// Styles draw a group's title at different heights; a control of the group that would reach into
// the title moves down just below it.
void clearTitle(QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const int below =
        group->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)
            .bottom() +
        1;
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->y() < below)
            child->move(child->x(), below);
}

QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

} // namespace

MainWindow::MainWindow(TMForm& form, Dialogs& dialogs)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      form(form), dialogs(dialogs) {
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

void MainWindow::createControls() {
    profilesBox = placeList(this, "ProfilesBox", 8, 8, 481);
    pages = place<QTabWidget>(this, "Pages", 8, 35, 481, 169);
    commandLine = placeList(this, "CommandLine", 8, 210, 380);
    commandLine->setEditable(true);
    commandLine->setInsertPolicy(QComboBox::NoInsert);
    startButton =
        place<QPushButton>(this, "StartButton", QStringLiteral("Start"), 394, 210, 95, 21);

    gameModsPage = addPage(pages, "GameModsPage", QStringLiteral("Game Mods"));
    modList = place<QListWidget>(gameModsPage, "ModList", 3, 3, 230, 135);
    configsListBox = place<QListWidget>(gameModsPage, "ConfigsListBox", 239, 3, 230, 135);

    // The other pages' controls are made when each is first shown.
    gameOptionsPage = addPage(pages, "GameOptionsPage", QStringLiteral("Game Options"));
    morvexPage = addPage(pages, "MorvexPage", QStringLiteral("Morvex"));
    programOptions = addPage(pages, "ProgramOptions", QStringLiteral("Program Options"));
    for (QWidget* page : {gameOptionsPage, morvexPage, programOptions})
        page->installEventFilter(this);
}

void MainWindow::createPage(int index) {
    QWidget* page = pages->widget(index);
    if (page == gameOptionsPage && !rulesBox) {
        createGameOptionsControls();
        bindGameOptionsActions();
    } else if (page == morvexPage && !morvexCvarTable) {
        createMorvexControls();
        bindMorvexActions();
    } else if (page == programOptions && !profileNameEdit) {
        createProgramOptionsControls();
        bindProgramOptionsActions();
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

void MainWindow::createGameOptionsControls() {
    rulesBox = place<QCheckBox>(gameOptionsPage, "RulesBox", QStringLiteral("Load standart rules"),
                                3, 7, 118, 17);
    rulesBox->setToolTip(
        Qt::convertFromPlainText(form.gameOptions.rulesBoxTip(), Qt::WhiteSpacePre));
    placeLabel(gameOptionsPage, "ExecutableLabel", QStringLiteral("Executable"), 3, 33, 53, 13);
    executableBox = placeList(gameOptionsPage, "ExecutableBox", 65, 30, 405);
    placeLabel(gameOptionsPage, "CreateMapLabel", QStringLiteral("Create map"), 3, 60, 56, 13);
    mapBox = placeList(gameOptionsPage, "MapBox", 65, 57, 324,
                       [this](int row) { return form.maps.mapOrigin(row); });
    mapBox->setMaxVisibleItems(5);
    getButton =
        place<QPushButton>(gameOptionsPage, "GetButton", QStringLiteral("Get"), 395, 57, 75, 21);
}

void MainWindow::createMorvexControls() {
    morvexCvarTable = place<QTableWidget>(morvexPage, "MorvexCvarTable", 3, 0, 238, 113);
    morvexCvarTable->setColumnCount(2);
    morvexCvarTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    morvexCvarTable->setSelectionMode(QAbstractItemView::SingleSelection);
    morvexCvarTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    morvexCvarTable->verticalHeader()->hide();
    morvexCvarTable->verticalHeader()->setDefaultSectionSize(15);
    morvexCvarTable->verticalHeader()->setMinimumSectionSize(15);
    morvexCvarTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The value column takes what the key column leaves, so the two fit side by side whether or
    // not the vertical scroll bar is shown.
    morvexCvarTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Qt's least width for a column is the font's widest glyph, which would keep the value column
    // wider than the room left beside the key column.
    morvexCvarTable->horizontalHeader()->setMinimumSectionSize(15);
    morvexCvarTable->setColumnWidth(0, 165);
    morvexCvarInfo = place<QPlainTextEdit>(morvexPage, "MorvexCvarInfo", 247, 0, 223, 113);
    morvexCvarInfo->setReadOnly(true);
    morvexCvarInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    morvexCvarInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    morvexCvarInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    morvexLoadButton = place<QPushButton>(morvexPage, "MorvexLoadButton", QStringLiteral("Load"),
                                          247, 118, 70, 20);
    morvexSaveButton = place<QPushButton>(morvexPage, "MorvexSaveButton", QStringLiteral("Save"),
                                          323, 118, 70, 20);
    morvexAutoButton = place<QPushButton>(morvexPage, "MorvexAutoButton", QStringLiteral("Auto"),
                                          399, 118, 70, 20);
    morvexValue = place<QLineEdit>(morvexPage, "MorvexValue", 172, 117, 54, 21);
    morvexValue->setReadOnly(true);
    // A field the player cannot type into is drawn in the grey of a button face, not an edit's
    // white.
    QPalette readOnly = morvexValue->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Button));
    morvexValue->setPalette(readOnly);
    morvexUpDown = place<ArrowButtons>(morvexPage, "MorvexUpDown", 226, 116, 15, 23);
    morvexTrackBar = place<QSlider>(morvexPage, "MorvexTrackBar", 3, 120, 160, 45);
    morvexTrackBar->setOrientation(Qt::Horizontal);
    morvexTrackBar->setPageStep(1);
    // The page shows only the top 20 pixels of the bar's 45, as the game's own window does: with
    // ticks below, the style draws the thumb at the top, where it can be seen; the ticks fall in
    // the hidden part.
    morvexTrackBar->setTickPosition(QSlider::TicksBelow);
}

void MainWindow::createProgramOptionsControls() {
    auto* profilesGroup = place<QGroupBox>(programOptions, "ProfilesGroupBox",
                                           QStringLiteral("Profiles Management"), 3, 3, 230, 135);
    placeLabel(profilesGroup, "ProfileNameLabel", QStringLiteral("Name of profile:"), 3, 13, 77,
               13);
    profileNameEdit = place<QLineEdit>(profilesGroup, "ProfileNameEdit", 3, 32, 224, 21);
    createButton = place<QPushButton>(profilesGroup, "CreateButton",
                                      QStringLiteral("Create New Profile"), 3, 59, 224, 25);
    deleteButton = place<QPushButton>(profilesGroup, "DeleteButton",
                                      QStringLiteral("Delete Active Profile"), 3, 107, 224, 25);
    auto* historyGroup = place<QGroupBox>(programOptions, "HistoryGroupBox",
                                          QStringLiteral("History Management"), 240, 3, 230, 135);
    clearCMDButton =
        place<QPushButton>(historyGroup, "ClearCMDButton",
                           QStringLiteral("Clear Command Line History"), 3, 13, 224, 25);
    clearModButton = place<QPushButton>(historyGroup, "ClearModButton",
                                        QStringLiteral("Clear Last Mod History"), 3, 59, 224, 25);
    clearConfigsButton =
        place<QPushButton>(historyGroup, "ClearConfigsButton",
                           QStringLiteral("Clear Last Configs History"), 3, 107, 224, 25);
    clearTitle(profilesGroup);
    clearTitle(historyGroup);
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
    QWidget::setTabOrder(commandLine, profilesBox);
}

void MainWindow::dispatch(const std::function<void()>& handler) {
    ErrorReport::run(dialogs, handler);
    render();
    if (form.closeRequested())
        close();
}

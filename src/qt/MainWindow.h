#pragma once

#include "app/Dialogs.h"
#include "app/TMForm.h"
#include "app/controls/TypeToFind.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>
#include <functional>

class ArrowButtons;
class QCheckBox;
class QKeyEvent;
class QModelIndex;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStyle;
class QTabWidget;
class QTableWidget;

// The window on screen. It holds no decisions: each user action sets the user's choice in the
// model, runs the handler through the error report, and then redraws what the model changed.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(TMForm& form, Dialogs& dialogs);

    // Brings every widget whose model changed since the last call up to date; makes the active
    // page's controls first if they are not made yet.
    void render();

    // Makes the controls of every page; the window makes each page's only when it is first
    // shown, as most starts never show most pages.
    void createAllPages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls around the pages and those of the first page.
    void createControls();
    // Makes the page's controls and binds them, unless they are made already.
    void createPage(int index);
    void createGameOptionsControls();
    void createMorvexControls();
    void createProgramOptionsControls();
    // A click on one of the up-down's arrows.
    void clickUpDown(UpDown::Arrow arrow);
    void setTabOrder();
    void bindUserActions();
    void bindGameOptionsActions();
    void bindMorvexActions();
    void bindProgramOptionsActions();
    // Runs a handler through the error report, then redraws; closes the window when asked to.
    void dispatch(const std::function<void()>& handler);
    bool needsRender(const Control& control);
    // A key typed into the map list, closed or open, that finds a map by the start of its name;
    // false when the key is left to the list.
    bool findMapByTyping(const QKeyEvent& key, bool listOpen);
    // While a tip is shown over the open map list: the tip of the highlighted entry instead, or
    // none when it has none.
    void showTipOfHighlightedMap(const QModelIndex& highlighted);

    TMForm& form;
    Dialogs& dialogs;
    QHash<const Control*, quint64> renderedRevision;
    // The row whose selection by mouse press already ran the click handler.
    int modListPressedRow = -1;
    TypeToFind mapTyping;
    QElapsedTimer typingClock;

    QPushButton* startButton = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* gameModsPage = nullptr;
    QWidget* gameOptionsPage = nullptr;
    QWidget* morvexPage = nullptr;
    QWidget* programOptions = nullptr;
    QListWidget* modList = nullptr;
    QListWidget* configsListBox = nullptr;
    QCheckBox* rulesBox = nullptr;
    QComboBox* executableBox = nullptr;
    QComboBox* commandLine = nullptr;
    QComboBox* profilesBox = nullptr;
    QPushButton* clearCMDButton = nullptr;
    QPushButton* clearModButton = nullptr;
    QPushButton* clearConfigsButton = nullptr;
    QLineEdit* profileNameEdit = nullptr;
    QPushButton* createButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QTableWidget* morvexCvarTable = nullptr;
    QPlainTextEdit* morvexCvarInfo = nullptr;
    QPushButton* morvexAutoButton = nullptr;
    QPushButton* morvexSaveButton = nullptr;
    QLineEdit* morvexValue = nullptr;
    ArrowButtons* morvexUpDown = nullptr;
    QSlider* morvexTrackBar = nullptr;
    QPushButton* morvexLoadButton = nullptr;
    QComboBox* mapBox = nullptr;
    QPushButton* getButton = nullptr;
};

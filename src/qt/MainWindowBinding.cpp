// What each user action does to the model. The handlers that a control runs are bound here as the
// window gains them; a control without one only records the user's choice.
#include "qt/ArrowButtons.h"
#include "qt/MainWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace {

// The virtual-key codes the value field's handler knows: the four arrows; letters and digits
// share their codes with Qt's; anything else is a key without a code of its own here.
int virtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
            (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
            return qtKey;
        return 0;
    }
}

} // namespace

void MainWindow::clickUpDown(UpDown::Arrow arrow) {
    // At the end of its range the up-down does not move and reports nothing.
    if (form.tuning.MorvexUpDown.click(arrow))
        form.tuning.MorvexUpDownClick(arrow);
}

bool MainWindow::findMapByTyping(const QKeyEvent& key, bool listOpen) {
    const QString text = key.text();
    if (text.isEmpty() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
        return false;
    const qint64 now = typingClock.elapsed();
    const int interval = QApplication::keyboardInputInterval();
    // Space opens a closed list, unless it continues a name being typed.
    if (text == QStringLiteral(" ") && !mapTyping.isTyping(now, interval))
        return false;
    // Qt's own search starts after the current entry and cycles through the entries beginning
    // with a letter typed again; the player asks for the first map that begins with the text.
    const QString typed = mapTyping.type(text, now, interval);
    const int found = firstStartingWith(form.maps.MapBox.items(), typed, 1);
    if (found < 0)
        return true;
    if (listOpen) {
        // Highlighted in the open list; Enter or a click picks it, as with the arrow keys.
        const QModelIndex index = mapBox->model()->index(found, 0);
        mapBox->view()->setCurrentIndex(index);
        mapBox->view()->scrollTo(index);
    } else {
        // Goes to the model through the list's own change, as a pick with the mouse does.
        mapBox->setCurrentIndex(found);
    }
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Made as the page appears, before Qt looks among its controls for one to take the focus that
    // was on the page going away.
    if (event->type() == QEvent::Show &&
        (watched == gameOptionsPage || watched == morvexPage || watched == programOptions))
        createPage(pages->indexOf(static_cast<QWidget*>(watched)));
    if (event->type() == QEvent::KeyPress && mapBox &&
        (watched == mapBox || watched == mapBox->view()) &&
        findMapByTyping(*static_cast<QKeyEvent*>(event), watched != mapBox))
        return true;
    // Worked out as the tip is asked for, so it always shows what a click would run now. Marked up
    // so that nothing in a name or in the command line is read as markup, and one argument stays
    // one line.
    if (watched == startButton && event->type() == QEvent::ToolTip)
        startButton->setToolTip(Qt::convertFromPlainText(form.startPreview(), Qt::WhiteSpacePre));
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
    // The key still reaches the field afterwards; the handler only looks at it.
    if (watched == morvexValue && event->type() == QEvent::KeyPress) {
        const int key = virtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        dispatch([this, key] { form.tuning.MorvexValueKeyDown(key); });
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::bindUserActions() {
    typingClock.start();
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(this);

    // A mouse press that changes the selection runs the click handler once; a click on the row that
    // is already selected runs it as well.
    connect(modList, &QListWidget::currentRowChanged, this, [this](int row) {
        modListPressedRow = row;
        dispatch([this, row] {
            form.mods.ModList.setItemIndex(row);
            form.mods.ModListClick();
        });
    });
    connect(modList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = modList->row(item);
        if (row == modListPressedRow) {
            modListPressedRow = -1;
            return;
        }
        dispatch([this, row] {
            form.mods.ModList.setItemIndex(row);
            form.mods.ModListClick();
        });
    });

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

    // Rendering blocks the list's signals, so only the player's own ticks arrive here.
    connect(configsListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = configsListBox->row(item);
        const bool on = item->checkState() == Qt::Checked;
        dispatch([this, row, on] {
            form.mods.ConfigsListBox.setChecked(row, on);
            form.mods.ConfigsListBoxClickCheck();
        });
    });
    connect(configsListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        dispatch([this, row] { form.mods.ConfigsListBox.setItemIndex(row); });
    });

    // Picking the entry already shown applies it again.
    connect(profilesBox, &QComboBox::activated, this, [this](int index) {
        dispatch([this, index] {
            form.profiles.ProfilesBox.setItemIndex(index);
            form.profiles.ProfilesBoxChange();
        });
    });
    connect(commandLine, &QComboBox::editTextChanged, this, [this](const QString& text) {
        dispatch([this, text] { form.gameOptions.CommandLine.setText(text); });
    });
    connect(pages, &QTabWidget::currentChanged, this,
            [this](int index) { dispatch([this, index] { form.Pages.setActivePage(index); }); });
}

void MainWindow::showTipOfHighlightedMap(const QModelIndex& highlighted) {
    QAbstractItemView* list = mapBox->view();
    if (!QToolTip::isVisible() || !list->isVisible())
        return;
    const QString tip =
        highlighted.isValid() ? highlighted.data(Qt::ToolTipRole).toString() : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Beside the entry it describes, and gone once the pointer leaves that entry, as a tip the
    // pointer brought up would be.
    const QRect entry = list->visualRect(highlighted);
    QToolTip::showText(list->viewport()->mapToGlobal(entry.bottomLeft()), tip, list->viewport(),
                       entry);
}

void MainWindow::bindGameOptionsActions() {
    mapBox->installEventFilter(this);
    // The open list takes the keys itself.
    mapBox->view()->installEventFilter(this);
    // A tip shows the entry under the pointer, and keys (typing a name, the arrows) move the
    // highlight without moving the pointer: the tip then follows the highlight, or it would
    // describe one map beside another highlighted. The pointer moving the highlight to the entry
    // under it makes the same tip.
    connect(mapBox->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showTipOfHighlightedMap(current); });
    connect(getButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.GetButtonClick(); }); });
    connect(executableBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        dispatch([this, index] { form.gameOptions.ExecutableBox.setItemIndex(index); });
    });
    connect(mapBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        dispatch([this, index] { form.maps.MapBox.setItemIndex(index); });
    });
    connect(rulesBox, &QCheckBox::toggled, this, [this](bool on) {
        dispatch([this, on] { form.gameOptions.RulesBox.setChecked(on); });
    });
}

void MainWindow::bindMorvexActions() {
    morvexValue->installEventFilter(this);
    connect(morvexLoadButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.tuning.MorvexLoadButtonClick(); }); });
    connect(morvexSaveButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.tuning.MorvexSaveButtonClick(); }); });
    connect(morvexCvarTable, &QTableWidget::cellPressed, this, [this](int row, int column) {
        dispatch([this, row, column] { form.tuning.MorvexCvarTable.userSelect(column, row + 1); });
    });
    connect(morvexCvarTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                if (row >= 0 && row + 1 != form.tuning.MorvexCvarTable.currentRow())
                    dispatch([this, row, column] {
                        form.tuning.MorvexCvarTable.userSelect(column, row + 1);
                    });
            });
    connect(morvexUpDown, &ArrowButtons::upClicked, this,
            [this] { dispatch([this] { clickUpDown(UpDown::Arrow::Next); }); });
    connect(morvexUpDown, &ArrowButtons::downClicked, this,
            [this] { dispatch([this] { clickUpDown(UpDown::Arrow::Previous); }); });
    connect(morvexTrackBar, &QSlider::valueChanged, this, [this](int position) {
        dispatch([this, position] { form.tuning.MorvexTrackBar.userMove(position); });
    });
    connect(morvexTrackBar, &QSlider::sliderReleased, this, [this] {
        dispatch([this] { form.tuning.MorvexTrackBar.userMove(morvexTrackBar->value()); });
    });
}

void MainWindow::bindProgramOptionsActions() {
    connect(createButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.profiles.CreateButtonClick(); }); });
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.profiles.DeleteButtonClick(); }); });
    connect(clearCMDButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.programOptions.ClearCMDButtonClick(); }); });
    connect(clearModButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.programOptions.ClearModButtonClick(); }); });
    connect(clearConfigsButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.programOptions.ClearConfigsButtonClick(); }); });
    connect(profileNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        dispatch([this, text] { form.profiles.ProfileNameEdit.setText(text); });
    });
}

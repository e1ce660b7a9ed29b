// What each user action does to the model. The handlers that a control runs are bound here as the
// window gains them; a control without one only records the user's choice.
#include "app/qt/ArrowButtons.h"
#include "app/qt/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

// Connects the widgets' signals to the model. Where a signal brings a new value, the slot stores
// it in form before running the handler, so the handler reads the user's choice. Call it once per
// window: a second call would connect the lambdas again and run the handlers twice for one action.
void MainWindow::bindUserActions() {
    // A mouse press that changes the selection runs the click handler once; a click on the row that
    // is already selected runs it as well.
    connect(modList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Pressing row 2 stores 2 here and runs the handler; the itemClicked of the release finds
        // 2, resets it to -1 and stops, so the next click on row 2 runs the handler again.
        modListPressedRow = row;
        dispatch([this, row] {
            form.ModList.setItemIndex(row);
            form.ModListClick();
        });
    });
    connect(modList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = modList->row(item);
        if (row == modListPressedRow) {
            modListPressedRow = -1;
            return;
        }
        dispatch([this, row] {
            form.ModList.setItemIndex(row);
            form.ModListClick();
        });
    });

    connect(getButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.GetButtonClick(); }); });
    connect(startButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.StartButtonClick(); }); });

    // Rendering blocks the list's signals, so only the player's own ticks arrive here.
    connect(configsListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Row and state are copied out of the item, since renderList clears the list and so
        // deletes its items.
        const int row = configsListBox->row(item);
        const bool on = item->checkState() == Qt::Checked;
        dispatch([this, row, on] {
            form.ConfigsListBox.setChecked(row, on);
            form.ConfigsListBoxClickCheck();
        });
    });
    connect(configsListBox, &QListWidget::currentRowChanged, this,
            [this](int row) { dispatch([this, row] { form.ConfigsListBox.setItemIndex(row); }); });

    // Picking the entry already shown applies it again.
    connect(profilesBox, &QComboBox::activated, this, [this](int index) {
        dispatch([this, index] {
            form.ProfilesBox.setItemIndex(index);
            form.ProfilesBoxChange();
        });
    });
    // Only the index is recorded, so picking the shown entry again needs no signal, unlike in the
    // profiles box.
    connect(executableBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        dispatch([this, index] { form.ExecutableBox.setItemIndex(index); });
    });
    connect(mapBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { dispatch([this, index] { form.MapBox.setItemIndex(index); }); });
    // Covers typing as well as picking from the history, as both change the edit text.
    connect(commandLine, &QComboBox::editTextChanged, this, [this](const QString& text) {
        dispatch([this, text] { form.CommandLine.setText(text); });
    });
    connect(rulesBox, &QCheckBox::toggled, this,
            [this](bool on) { dispatch([this, on] { form.RulesBox.setChecked(on); }); });
    connect(createButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.CreateButtonClick(); }); });
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.DeleteButtonClick(); }); });
    connect(clearCMDButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.ClearCMDButtonClick(); }); });
    connect(clearModButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.ClearModButtonClick(); }); });
    connect(clearConfigsButton, &QPushButton::clicked, this,
            [this] { dispatch([this] { form.ClearConfigsButtonClick(); }); });
    // textEdited comes from the user's edits only, not from setText.
    connect(profileNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        dispatch([this, text] { form.ProfileNameEdit.setText(text); });
    });
    connect(pages, &QTabWidget::currentChanged, this,
            [this](int index) { dispatch([this, index] { form.Pages.setActivePage(index); }); });

    // The widget has no row for the titles, so its row 0 is row 1 of the model. A press on the
    // current row counts too: userSelect runs the select handler even then.
    connect(morvexCvarTable, &QTableWidget::cellPressed, this, [this](int row, int column) {
        dispatch([this, row, column] { form.MorvexCvarTable.userSelect(column, row + 1); });
    });
    connect(morvexCvarTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                // Also catches moves made without the mouse, such as with the arrow keys. A row of
                // -1 means no current cell, and a row the model already holds is passed over.
                if (row >= 0 && row + 1 != form.MorvexCvarTable.currentRow())
                    dispatch(
                        [this, row, column] { form.MorvexCvarTable.userSelect(column, row + 1); });
            });
    // At either end of the range click() returns false and leaves the position alone; nothing here
    // needs the result.
    connect(morvexUpDown, &ArrowButtons::upClicked, this,
            [this] { dispatch([this] { form.MorvexUpDown.click(UpDown::Arrow::Next); }); });
    connect(morvexUpDown, &ArrowButtons::downClicked, this,
            [this] { dispatch([this] { form.MorvexUpDown.click(UpDown::Arrow::Previous); }); });
    connect(morvexTrackBar, &QSlider::valueChanged, this, [this](int position) {
        dispatch([this, position] { form.MorvexTrackBar.userMove(position); });
    });
    // userMove runs the change handler even when the position stays, so letting go of the thumb at
    // 40 reports 40 once more after the drag.
    connect(morvexTrackBar, &QSlider::sliderReleased, this, [this] {
        dispatch([this] { form.MorvexTrackBar.userMove(morvexTrackBar->value()); });
    });
}

// Drawing the model: each widget is rewritten only when its model's revision moved, with its
// signals blocked so that drawing never counts as a user action.
#include "app/qt/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Rebuilds the whole list. Blocking the widget's signals keeps clear(), setCheckState() and
// setCurrentRow() from coming back through bindUserActions as choices of the user; the view itself
// still updates.
void renderList(QListWidget* widget, const ItemList& list, bool checkable) {
    const QSignalBlocker block(widget);
    widget->clear();
    widget->addItems(list.items());
    if (checkable) {
        for (int i = 0; i < list.count(); ++i) {
            QListWidgetItem* item = widget->item(i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item shows a check box only once it has a check state, so a list drawn with
            // checkable off shows none.
            item->setCheckState(list.isChecked(i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // clear() dropped the current row, so it is set again; -1 leaves no row current.
    widget->setCurrentRow(list.itemIndex());
}

// The cast below is unchecked: a combo passed here must have a QStringListModel as its model. An
// index of -1 leaves no entry selected.
void renderCombo(QComboBox* widget, const ItemList& list, int index) {
    const QSignalBlocker block(widget);
    // One model reset for the whole list, however long it is.
    static_cast<QStringListModel*>(widget->model())->setStringList(list.items());
    widget->setCurrentIndex(index);
}

void renderTable(QTableWidget* widget, const ValueTable& table) {
    const QSignalBlocker block(widget);
    // Row 0 of the model becomes the header, so a table of 5 rows fills 4 widget rows.
    widget->setHorizontalHeaderLabels({table.key(0), table.value(0)});
    widget->setRowCount(table.rowCount() - 1);
    for (int row = 1; row < table.rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QString& text = column == 0 ? table.key(row) : table.value(row);
            QTableWidgetItem* item = widget->item(row - 1, column);
            // Cells of newly added rows have no item yet. The widget takes ownership of the one
            // set here, and later draws reuse it.
            if (!item)
                widget->setItem(row - 1, column, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
    }
    widget->setCurrentCell(table.currentRow() - 1, 0);
}

} // namespace

// Asking also records the revision as drawn, so a caller that gets true must draw now, or the
// change stays off the screen until the next one. The key is the control's address, so a control
// must stay in place while the window uses it. A control asked about for the first time has no
// entry and is drawn.
bool MainWindow::needsRender(const Control& control) {
    auto it = renderedRevision.find(&control);
    if (it != renderedRevision.end() && it.value() == control.revision())
        return false;
    renderedRevision.insert(&control, control.revision());
    return true;
}

void MainWindow::render() {
    if (needsRender(form.ModList))
        renderList(modList, form.ModList, false);
    if (needsRender(form.ConfigsListBox))
        renderList(configsListBox, form.ConfigsListBox, true);
    if (needsRender(form.ProfilesBox))
        renderCombo(profilesBox, form.ProfilesBox, form.ProfilesBox.itemIndex());
    if (needsRender(form.ExecutableBox))
        renderCombo(executableBox, form.ExecutableBox, form.ExecutableBox.itemIndex());
    if (needsRender(form.MapBox))
        renderCombo(mapBox, form.MapBox, form.MapBox.itemIndex());
    // Refilling the items empties the combo's text, which then has to be written back.
    const bool historyChanged = needsRender(form.CommandLine.items);
    if (historyChanged)
        renderCombo(commandLine, form.CommandLine.items, -1);
    // Rewriting the text the player is typing would move the caret to the end and drop the undo
    // steps, so a field is only rewritten when the model holds something else.
    if ((needsRender(form.CommandLine) || historyChanged) &&
        commandLine->currentText() != form.CommandLine.text()) {
        // needsRender stands first in the test above so that the text's revision is recorded even
        // when the history changed; the other way round, short-circuiting would skip it.
        const QSignalBlocker block(commandLine);
        commandLine->setEditText(form.CommandLine.text());
    }
    if (needsRender(form.RulesBox)) {
        const QSignalBlocker block(rulesBox);
        rulesBox->setChecked(form.RulesBox.isChecked());
    }
    if (needsRender(form.ProfileNameEdit) &&
        profileNameEdit->text() != form.ProfileNameEdit.text()) {
        const QSignalBlocker block(profileNameEdit);
        profileNameEdit->setText(form.ProfileNameEdit.text());
    }
    // bindUserActions connects no signal of this widget or of the info text below, so both are
    // written without a blocker.
    if (needsRender(form.MorvexValue) && morvexValue->text() != form.MorvexValue.text())
        morvexValue->setText(form.MorvexValue.text());
    if (needsRender(form.MorvexCvarInfo))
        morvexCvarInfo->setPlainText(form.MorvexCvarInfo.lines().join(u'\n'));
    if (needsRender(form.MorvexCvarTable))
        renderTable(morvexCvarTable, form.MorvexCvarTable);
    if (needsRender(form.MorvexTrackBar)) {
        const QSignalBlocker block(morvexTrackBar);
        // The range goes first, as setValue clamps to the range in force: going from maximum 10 to
        // 50 with position 40, the other order would leave 10.
        morvexTrackBar->setRange(0, form.MorvexTrackBar.maximum());
        morvexTrackBar->setValue(form.MorvexTrackBar.position());
    }
    if (needsRender(form.Pages)) {
        const QSignalBlocker block(pages);
        pages->setCurrentIndex(form.Pages.activePage());
    }
    // Disabling a page's widget disables everything on it, so a button enabled in the model stays
    // grey until its page is enabled as well.
    const std::pair<const Page*, QWidget*> pageWidgets[] = {
        {&form.GameModsPage, gameModsPage},
        {&form.GameOptionsPage, gameOptionsPage},
        {&form.MorvexPage, morvexPage},
        {&form.ProgramOptions, programOptions}};
    for (const auto& [page, widget] : pageWidgets)
        if (needsRender(*page))
            widget->setEnabled(page->isEnabled());
    const std::pair<const Button*, QPushButton*> buttons[] = {
        {&form.StartButton, startButton},
        {&form.GetButton, getButton},
        {&form.ClearCMDButton, clearCMDButton},
        {&form.ClearModButton, clearModButton},
        {&form.ClearConfigsButton, clearConfigsButton},
        {&form.CreateButton, createButton},
        {&form.DeleteButton, deleteButton},
        {&form.MorvexLoadButton, morvexLoadButton},
        {&form.MorvexSaveButton, morvexSaveButton},
        {&form.MorvexAutoButton, morvexAutoButton}};
    for (const auto& [button, widget] : buttons)
        if (needsRender(*button))
            widget->setEnabled(button->isEnabled());
}

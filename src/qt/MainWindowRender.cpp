// Drawing the model: each widget is rewritten only when its model's revision moved, with its
// signals blocked so that drawing never counts as a user action.
#include "qt/MainWindow.h"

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

void renderList(QListWidget* widget, const ItemList& list, bool checkable) {
    const QSignalBlocker block(widget);
    widget->clear();
    widget->addItems(list.items());
    if (checkable) {
        for (int i = 0; i < list.count(); ++i) {
            QListWidgetItem* item = widget->item(i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(list.isChecked(i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    widget->setCurrentRow(list.itemIndex());
}

void renderCombo(QComboBox* widget, const ItemList& list, int index) {
    const QSignalBlocker block(widget);
    // One model reset for the whole list, however long it is.
    static_cast<QStringListModel*>(widget->model())->setStringList(list.items());
    widget->setCurrentIndex(index);
}

void renderTable(QTableWidget* widget, const ValueTable& table) {
    const QSignalBlocker block(widget);
    widget->setHorizontalHeaderLabels({table.key(0), table.value(0)});
    widget->setRowCount(table.rowCount() - 1);
    for (int row = 1; row < table.rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QString& text = column == 0 ? table.key(row) : table.value(row);
            QTableWidgetItem* item = widget->item(row - 1, column);
            if (!item)
                widget->setItem(row - 1, column, item = new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
        // A stand-in value is drawn in the grey of a placeholder text, in italics.
        QTableWidgetItem* value = widget->item(row - 1, 1);
        const bool placeholder = table.isPlaceholder(row);
        if (value->font().italic() != placeholder) {
            QFont font = value->font();
            font.setItalic(placeholder);
            value->setFont(font);
            value->setForeground(placeholder ? widget->palette().brush(QPalette::PlaceholderText)
                                             : QBrush());
        }
    }
    widget->setCurrentCell(table.currentRow() - 1, 0);
}

} // namespace

bool MainWindow::needsRender(const Control& control) {
    auto it = renderedRevision.find(&control);
    if (it != renderedRevision.end() && it.value() == control.revision())
        return false;
    renderedRevision.insert(&control, control.revision());
    return true;
}

void MainWindow::render() {
    // The page to be shown has its controls before anything is drawn; the controls of a page not
    // made yet are drawn when it is made, as their models' revisions are then new to the window.
    createPage(form.Pages.activePage());
    if (needsRender(form.mods.ModList))
        renderList(modList, form.mods.ModList, false);
    if (needsRender(form.mods.ConfigsListBox))
        renderList(configsListBox, form.mods.ConfigsListBox, true);
    if (needsRender(form.profiles.ProfilesBox))
        renderCombo(profilesBox, form.profiles.ProfilesBox,
                    form.profiles.ProfilesBox.itemIndex());
    if (executableBox && needsRender(form.gameOptions.ExecutableBox))
        renderCombo(executableBox, form.gameOptions.ExecutableBox,
                    form.gameOptions.ExecutableBox.itemIndex());
    if (mapBox && needsRender(form.maps.MapBox))
        renderCombo(mapBox, form.maps.MapBox, form.maps.MapBox.itemIndex());
    // Refilling the items empties the combo's text, which then has to be written back.
    const bool historyChanged = needsRender(form.gameOptions.CommandLine.items);
    if (historyChanged)
        renderCombo(commandLine, form.gameOptions.CommandLine.items, -1);
    // Rewriting the text the player is typing would move the caret to the end and drop the undo
    // steps, so a field is only rewritten when the model holds something else.
    if ((needsRender(form.gameOptions.CommandLine) || historyChanged) &&
        commandLine->currentText() != form.gameOptions.CommandLine.text()) {
        const QSignalBlocker block(commandLine);
        commandLine->setEditText(form.gameOptions.CommandLine.text());
    }
    if (rulesBox && needsRender(form.gameOptions.RulesBox)) {
        const QSignalBlocker block(rulesBox);
        rulesBox->setChecked(form.gameOptions.RulesBox.isChecked());
    }
    if (profileNameEdit && needsRender(form.profiles.ProfileNameEdit) &&
        profileNameEdit->text() != form.profiles.ProfileNameEdit.text()) {
        const QSignalBlocker block(profileNameEdit);
        profileNameEdit->setText(form.profiles.ProfileNameEdit.text());
    }
    if (morvexValue && needsRender(form.tuning.MorvexValue) &&
        morvexValue->text() != form.tuning.MorvexValue.text())
        morvexValue->setText(form.tuning.MorvexValue.text());
    if (morvexCvarInfo && needsRender(form.tuning.MorvexCvarInfo))
        morvexCvarInfo->setPlainText(form.tuning.MorvexCvarInfo.lines().join(u'\n'));
    if (morvexCvarTable && needsRender(form.tuning.MorvexCvarTable))
        renderTable(morvexCvarTable, form.tuning.MorvexCvarTable);
    if (morvexTrackBar && needsRender(form.tuning.MorvexTrackBar)) {
        const QSignalBlocker block(morvexTrackBar);
        morvexTrackBar->setRange(0, form.tuning.MorvexTrackBar.maximum());
        morvexTrackBar->setValue(form.tuning.MorvexTrackBar.position());
    }
    if (needsRender(form.Pages)) {
        const QSignalBlocker block(pages);
        pages->setCurrentIndex(form.Pages.activePage());
    }
    const std::pair<const Page*, QWidget*> pageWidgets[] = {
        {&form.mods.GameModsPage, gameModsPage},
        {&form.gameOptions.GameOptionsPage, gameOptionsPage},
        {&form.tuning.MorvexPage, morvexPage},
        {&form.programOptions.ProgramOptions, programOptions}};
    for (const auto& [page, widget] : pageWidgets)
        if (needsRender(*page))
            widget->setEnabled(page->isEnabled());
    const std::pair<const Button*, QPushButton*> buttons[] = {
        {&form.StartButton, startButton},
        {&form.maps.GetButton, getButton},
        {&form.programOptions.ClearCMDButton, clearCMDButton},
        {&form.programOptions.ClearModButton, clearModButton},
        {&form.programOptions.ClearConfigsButton, clearConfigsButton},
        {&form.profiles.CreateButton, createButton},
        {&form.profiles.DeleteButton, deleteButton},
        {&form.tuning.MorvexLoadButton, morvexLoadButton},
        {&form.tuning.MorvexSaveButton, morvexSaveButton},
        {&form.tuning.MorvexAutoButton, morvexAutoButton}};
    for (const auto& [button, widget] : buttons)
        if (widget && needsRender(*button))
            widget->setEnabled(button->isEnabled());
}

#include "qt/ModsView.h"

#include "qt/Placement.h"

#include <QListWidget>

ModsView::ModsView(ModsPage& mods, ViewContext& context, QWidget* page)
    : mods(mods), context(context), modList(place<QListWidget>(page, "ModList", 3, 3, 230, 135)),
      configsListBox(place<QListWidget>(page, "ConfigsListBox", 239, 3, 230, 135)) {
    const auto pick = [this](int row) {
        this->context.dispatch([this, row] {
            this->mods.ModList.setItemIndex(row);
            this->mods.ModListClick();
        });
    };
    // A mouse press that changes the selection runs the click handler once; a click on the row that
    // is already selected runs it as well.
    connect(modList, &QListWidget::currentRowChanged, this, [this, pick](int row) {
        modListPressedRow = row;
        pick(row);
    });
    connect(modList, &QListWidget::itemClicked, this, [this, pick](QListWidgetItem* item) {
        const int row = modList->row(item);
        if (row == modListPressedRow) {
            modListPressedRow = -1;
            return;
        }
        pick(row);
    });
    // Rendering blocks the list's signals, so only the player's own ticks arrive here.
    connect(configsListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = configsListBox->row(item);
        const bool on = item->checkState() == Qt::Checked;
        this->context.dispatch([this, row, on] {
            this->mods.ConfigsListBox.setChecked(row, on);
            this->mods.ConfigsListBoxClickCheck();
        });
    });
    connect(configsListBox, &QListWidget::currentRowChanged, this, [this](int row) {
        this->context.dispatch([this, row] { this->mods.ConfigsListBox.setItemIndex(row); });
    });
}

void ModsView::render() {
    if (const Control::Aspects changed = context.changes(mods.ModList))
        ViewContext::renderList(modList, mods.ModList, false, changed);
    if (const Control::Aspects changed = context.changes(mods.ConfigsListBox))
        ViewContext::renderList(configsListBox, mods.ConfigsListBox, true, changed);
}

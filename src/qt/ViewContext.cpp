#include "qt/ViewContext.h"

#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>

Control::Aspects ViewContext::changes(const Control& control) {
    auto it = renderedRevisions.find(&control);
    if (it == renderedRevisions.end()) {
        std::array<quint64, Control::aspectCount> seen{};
        control.changesSince(seen);
        renderedRevisions.insert(&control, seen);
        return Control::allAspects;
    }
    return control.changesSince(it.value());
}

void ViewContext::renderList(QListWidget* widget, const ItemList& list, bool checkable,
                             Control::Aspects changed) {
    const QSignalBlocker block(widget);
    const bool newItems = changed & Control::Items;
    if (newItems) {
        widget->clear();
        widget->addItems(list.items());
    }
    if (checkable && (newItems || (changed & Control::Checks))) {
        for (int i = 0; i < list.count(); ++i) {
            QListWidgetItem* item = widget->item(i);
            if (newItems)
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(list.isChecked(i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Whatever moved: a selection the handler refused is put back.
    if (changed && widget->currentRow() != list.itemIndex())
        widget->setCurrentRow(list.itemIndex());
}

void ViewContext::renderCombo(QComboBox* widget, const ItemList& list, int index,
                              Control::Aspects changed) {
    const QSignalBlocker block(widget);
    // One model reset for the whole list, however long it is, and only when it holds other
    // items: a reset makes the view lay out and measure every row again.
    if (changed & Control::Items)
        static_cast<QStringListModel*>(widget->model())->setStringList(list.items());
    // Whatever moved: a selection the handler refused is put back.
    if (changed && widget->currentIndex() != index)
        widget->setCurrentIndex(index);
}

void ViewContext::renderEnabled(QPushButton* widget, const Button& button) {
    if (widget && needsRender(button))
        widget->setEnabled(button.isEnabled());
}

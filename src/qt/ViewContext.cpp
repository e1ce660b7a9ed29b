#include "qt/ViewContext.h"

#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>

bool ViewContext::needsRender(const Control& control) {
    auto it = renderedRevision.find(&control);
    if (it != renderedRevision.end() && it.value() == control.revision())
        return false;
    renderedRevision.insert(&control, control.revision());
    return true;
}

void ViewContext::renderList(QListWidget* widget, const ItemList& list, bool checkable) {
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

void ViewContext::renderCombo(QComboBox* widget, const ItemList& list, int index) {
    const QSignalBlocker block(widget);
    // One model reset for the whole list, however long it is.
    static_cast<QStringListModel*>(widget->model())->setStringList(list.items());
    widget->setCurrentIndex(index);
}

void ViewContext::renderEnabled(QPushButton* widget, const Button& button) {
    if (widget && needsRender(button))
        widget->setEnabled(button.isEnabled());
}

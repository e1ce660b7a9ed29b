#include "qt/Placement.h"

#include "qt/ToolTipListModel.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QStyleOptionGroupBox>
#include <QTabWidget>

QComboBox* placeList(QWidget* parent, const char* name, int left, int top, int width,
                     std::function<QString(int)> toolTip) {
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

QLabel* placeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                   int width, int height) {
    auto* label = place<QLabel>(parent, name, caption, left, top, width, height);
    label->resize(label->size().expandedTo(label->sizeHint()));
    return label;
}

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

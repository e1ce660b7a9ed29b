#include "qt/BaseGameView.h"

#include "qt/Placement.h"

#include <QComboBox>
#include <QLabel>

void BaseGameView::create(QWidget* page) {
    // In the free right half of the row of "Browse maps…", ending where the rows above end, its
    // label just before it at whatever width the font gives the caption.
    box = placeList(page, "BaseGameBox", 315, 84, 155);
    QLabel* label = placeLabel(page, "BaseGameLabel", QStringLiteral("Base game"), 0, 87, 50, 13);
    label->move(box->x() - 6 - label->width(), label->y());
    label->setBuddy(box);
    box->setToolTip(BaseGameChoice::boxTip());
    label->setToolTip(BaseGameChoice::boxTip());
    connect(box, &QComboBox::currentIndexChanged, this, [this](int index) {
        context.dispatch([this, index] {
            choice.BaseGameBox.setItemIndex(index);
            choice.BaseGameBoxChange();
        });
    });
}

void BaseGameView::render() {
    if (box)
        if (const Control::Aspects changed = context.changes(choice.BaseGameBox))
            ViewContext::renderCombo(box, choice.BaseGameBox, choice.BaseGameBox.itemIndex(),
                                     changed);
}

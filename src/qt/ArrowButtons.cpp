/*
 * Stacks two buttons over the widget's whole area and passes their clicks on as its own signals.
 */
#include "qt/ArrowButtons.h"

#include <QToolButton>

ArrowButtons::ArrowButtons(QWidget* parent)
    : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    for (QToolButton* b : {up, down}) {
        // A button held down keeps emitting clicked, so upClicked or downClicked repeats too.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up, &QToolButton::clicked, this, &ArrowButtons::upClicked);
    connect(down, &QToolButton::clicked, this, &ArrowButtons::downClicked);
}

void ArrowButtons::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up->setGeometry(0, 0, width(), half);
    // Takes the odd pixel: height 25 gives 12 above, 13 here.
    down->setGeometry(0, half, width(), height() - half);
}

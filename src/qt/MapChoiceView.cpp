#include "qt/MapChoiceView.h"

#include "qt/Placement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>

MapChoiceView::MapChoiceView(MapChoice& maps, ViewContext& context, std::function<void()> get)
    : maps(maps), context(context), get(std::move(get)) {
    typingClock.start();
}

void MapChoiceView::create(QWidget* page) {
    placeLabel(page, "CreateMapLabel", QStringLiteral("Create map"), 3, 60, 56, 13);
    mapBox =
        placeList(page, "MapBox", 65, 57, 324, [this](int row) { return maps.mapOrigin(row); });
    mapBox->setMaxVisibleItems(5);
    getButton = place<QPushButton>(page, "GetButton", QStringLiteral("Get"), 395, 57, 75, 21);

    mapBox->installEventFilter(this);
    // The open list takes the keys itself.
    mapBox->view()->installEventFilter(this);
    // A tip shows the entry under the pointer, and keys (typing a name, the arrows) move the
    // highlight without moving the pointer: the tip then follows the highlight, or it would
    // describe one map beside another highlighted. The pointer moving the highlight to the entry
    // under it makes the same tip.
    connect(mapBox->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showTipOfHighlightedMap(current); });
    connect(getButton, &QPushButton::clicked, this, [this] { context.dispatch(get); });
    connect(mapBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        context.dispatch([this, index] { maps.MapBox.setItemIndex(index); });
    });
}

void MapChoiceView::render() {
    if (mapBox && context.needsRender(maps.MapBox))
        ViewContext::renderCombo(mapBox, maps.MapBox, maps.MapBox.itemIndex());
    context.renderEnabled(getButton, maps.GetButton);
}

bool MapChoiceView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && mapBox &&
        (watched == mapBox || watched == mapBox->view()) &&
        findMapByTyping(*static_cast<QKeyEvent*>(event), watched != mapBox))
        return true;
    return QObject::eventFilter(watched, event);
}

bool MapChoiceView::findMapByTyping(const QKeyEvent& key, bool listOpen) {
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
    const int found = firstStartingWith(maps.MapBox.items(), typed, 1);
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

void MapChoiceView::showTipOfHighlightedMap(const QModelIndex& highlighted) {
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

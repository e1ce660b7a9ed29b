#include "qt/MapChoiceView.h"

#include "mapart/ColourCodes.h"
#include "qt/Placement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QHelpEvent>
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
    mapBox = placeList(page, "MapBox", 65, 57, 324, [this](int row) { return tipOf(row); });
    mapBox->setMaxVisibleItems(5);
    getButton = place<QPushButton>(page, "GetButton", QStringLiteral("Get"), 395, 57, 75, 21);

    mapBox->installEventFilter(this);
    // The open list takes the keys itself.
    mapBox->view()->installEventFilter(this);
    mapBox->view()->viewport()->installEventFilter(this);
    connect(&maps.art, &MapArt::pictureReady, this, &MapChoiceView::refreshTip);
    connect(&maps.art, &MapArt::titlesReady, this, [this] { refreshTip(tipMap); });
    connect(&maps.originReads, &MapOriginReads::placesRead, this, [this] { refreshTip(tipMap); });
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
    // Picking a map or Get again over the same maps moves only the selection; the drop-down gets
    // its tens of thousands of entries again only when a Get listed others.
    if (mapBox)
        if (const Control::Aspects changed = context.changes(maps.MapBox))
            ViewContext::renderCombo(mapBox, maps.MapBox, maps.MapBox.itemIndex(), changed);
    context.renderEnabled(getButton, maps.GetButton);
}

bool MapChoiceView::eventFilter(QObject* watched, QEvent* event) {
    // Noted before the view shows the tip, so that the tip can be shown again where it stands.
    if (mapBox && watched == mapBox->view()->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = mapBox->view()->indexAt(help->pos());
        tipAt = help->globalPos();
        tipMap = index.isValid() ? index.data().toString() : QString();
        tipRow = index.isValid() ? index.row() : -1;
    }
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
    tipAt = list->viewport()->mapToGlobal(entry.bottomLeft());
    tipMap = highlighted.data().toString();
    tipRow = highlighted.row();
    QToolTip::showText(tipAt, tip, list->viewport(), entry);
}

QString MapChoiceView::tipOf(int row, int waitMs) {
    // A large archive is read off the window's thread; the tip is shown again once it is.
    const QString origin = maps.mapOrigin(row, QDeadlineTimer(waitMs));
    if (origin.isEmpty())
        return {};
    const QString& name = maps.MapBox.item(row);
    const std::optional<MapTitle> title = maps.art.title(name);
    const std::optional<QImage> picture = maps.art.picture(name);
    const bool withPicture = picture && !picture->isNull();
    if (!title && !withPicture)
        return origin;
    // Marked up for the picture; every text in it escaped, so no name is read as a tag.
    QString tip;
    if (withPicture) {
        if (encodedMap != name) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // Hardly compressed: the picture only goes to the tip's own reader.
            picture->save(&buffer, "PNG", 100);
            encodedMap = name;
            encodedPicture = QString::fromLatin1(png.toBase64());
        }
        tip += QStringLiteral("<p><img src=\"data:image/png;base64,") + encodedPicture +
               QStringLiteral("\"></p>");
    }
    tip += QStringLiteral("<p style=\"white-space:pre\">");
    if (title) {
        const QString longname = withoutColourCodes(title->longname());
        if (!longname.isEmpty())
            tip += QStringLiteral("<b>") + longname.toHtmlEscaped() + QStringLiteral("</b><br>");
        QStringList about;
        for (const QString& what : {title->types(), title->style(), title->author()})
            if (!what.isEmpty())
                about.append(withoutColourCodes(what));
        if (!about.isEmpty())
            tip += about.join(QStringLiteral(" · ")).toHtmlEscaped() + QStringLiteral("<br>");
    }
    tip += origin.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) + QStringLiteral("</p>");
    return tip;
}

void MapChoiceView::refreshTip(const QString& map) {
    if (!mapBox || map.isEmpty() || map != tipMap || !QToolTip::isVisible() ||
        !mapBox->view()->isVisible())
        return;
    // The entry the tip was shown for: several entries may share the map's name.
    const QModelIndex current = mapBox->view()->currentIndex();
    const int row = tipRow > 0 && tipRow < maps.MapBox.count() && maps.MapBox.item(tipRow) == map
                        ? tipRow
                    : current.isValid() && current.data().toString() == map
                        ? current.row()
                        : int(maps.MapBox.items().indexOf(map));
    if (row <= 0)
        return;
    // Shown again as it is known now: an archive still being read tells once it is.
    const QString tip = tipOf(row, 0);
    QAbstractItemView* list = mapBox->view();
    if (!tip.isEmpty())
        QToolTip::showText(tipAt, tip, list->viewport(),
                           list->visualRect(list->model()->index(row, 0)));
}

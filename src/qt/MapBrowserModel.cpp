/*
 * Presents the map list to a table view as a flat, read-only grid of text columns and one picture
 * column. Text is read from the list whenever the view asks, so nothing here needs syncing beyond
 * the reset in change(). Pictures come from the map art, whose ready signal makes the view ask for
 * them again.
 */
#include "qt/MapBrowserModel.h"

#include <QPainter>

MapBrowserModel::MapBrowserModel(MapBrowserList& list, MapArt& art, QObject* parent)
    : QAbstractTableModel(parent), list(list), art(art), placeholder(thumbnailSize) {
    placeholder.fill(Qt::transparent);
    QPainter painter(&placeholder);
    painter.setPen(QColor(128, 128, 128));
    // An outline one pixel wide reaches one pixel past its rectangle's size, so 63 by 47 fills the
    // 64 by 48 pixmap exactly.
    painter.drawRect(QRect(QPoint(0, 0), thumbnailSize - QSize(1, 1)));
    // Every row may show this map; the view draws only those on screen, and only the picture's
    // column needs drawing again.
    connect(&art, &MapArt::pictureReady, this, [this] {
        // With no rows the last row would be -1, which gives no valid index to announce.
        if (rowCount() > 0)
            emit dataChanged(index(0, Picture), index(rowCount() - 1, Picture),
                             {Qt::DecorationRole});
    });
}

void MapBrowserModel::change(const std::function<void()>& how) {
    beginResetModel();
    how();
    endResetModel();
}

int MapBrowserModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : list.count();
}

int MapBrowserModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MapBrowserModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list.count())
        return {};
    const int row = index.row();
    if (role == Qt::DecorationRole && index.column() == Picture) {
        const std::optional<QImage> shot = art.picture(list.name(row));
        if (!shot || shot->isNull())
            return placeholder;
        // Fits inside the thumbnail without distortion: a 512 by 512 picture becomes 48 by 48.
        return QPixmap::fromImage(
            shot->scaled(thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Name:
        return list.name(row);
    case Title:
        return list.title(row);
    case Kinds:
        return list.kinds(row);
    case Source:
        return list.source(row);
    default:
        return {};
    }
}

QVariant MapBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Picture:
        return QStringLiteral("Picture");
    case Name:
        return QStringLiteral("Map");
    case Title:
        return QStringLiteral("Title");
    case Kinds:
        return QStringLiteral("Types / style");
    case Source:
        return QStringLiteral("From");
    default:
        return {};
    }
}

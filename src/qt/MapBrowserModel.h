#pragma once

#include "app/MapArt.h"
#include "app/MapBrowserList.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QSize>
#include <functional>

// The browser's rows for a table view: picture, name, title, game types or style, and where the
// map comes from. A picture is asked of the map art only as its row is drawn, so only the rows on
// screen are read; until it comes the row shows an empty frame, and it is drawn when it is kept.
class MapBrowserModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Picture, Name, Title, Kinds, Source, ColumnCount };
    static constexpr QSize thumbnailSize{64, 48};

    MapBrowserModel(MapBrowserList& list, MapArt& art, QObject* parent = nullptr);

    // Changes what the list shows, as one reset: a filter may change every row.
    void change(const std::function<void()>& how);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    MapBrowserList& list;
    MapArt& art;
    QPixmap placeholder;
};

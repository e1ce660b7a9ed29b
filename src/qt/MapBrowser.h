#pragma once

#include "app/MapBrowserList.h"
#include "qt/MapBrowserModel.h"
#include "qt/ViewContext.h"

#include <QDialog>

class QLineEdit;
class QTableView;

// The map browser: every map of the last Get with its picture, title, types and where it comes
// from, and a filter over name and title above them. Keyboard first: typing goes to the filter,
// the arrow and page keys move the current map from there, Enter or a double-click picks it into
// MapBox and closes, Escape closes and changes nothing.
class MapBrowser : public QDialog {
    Q_OBJECT
public:
    MapBrowser(MapChoice& maps, ViewContext& context, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Changes the rows and keeps the current map current while it is shown, else the first row.
    void changeRows(const std::function<void()>& how);
    void makeCurrent(int row);
    void pickCurrent();

    MapChoice& maps;
    ViewContext& context;
    MapBrowserList list;
    MapBrowserModel model;
    QLineEdit* filter = nullptr;
    QTableView* table = nullptr;
};

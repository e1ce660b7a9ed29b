#pragma once

#include "app/MapChoice.h"
#include "qt/ViewContext.h"

#include <QKeySequence>
#include <QObject>
#include <functional>

class QPushButton;
class QWidget;

// What opens the map browser: a button below MapBox and the window's key. Without a Get since the
// mod was picked, Get runs first, as the player would press it.
class MapBrowserOpener : public QObject {
    Q_OBJECT
public:
    // get runs the form's Get, which knows the selected mod.
    MapBrowserOpener(MapChoice& maps, ViewContext& context, std::function<void()> get);

    static QKeySequence key() { return QKeySequence(Qt::CTRL | Qt::Key_M); }

    // Makes the button on the game options page, in the free room below MapBox.
    void create(QWidget* page);
    // Opens the browser over window, after Get when nothing is listed; nothing opens when Get
    // lists nothing.
    void open(QWidget* window);

private:
    MapChoice& maps;
    ViewContext& context;
    std::function<void()> get;
    QPushButton* button = nullptr;
};

#pragma once

#include "app/MapChoice.h"
#include "app/controls/TypeToFind.h"
#include "qt/ViewContext.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QComboBox;
class QKeyEvent;
class QModelIndex;
class QPushButton;
class QWidget;

// The map drop-down and Get, on the game options page: typing a name finds a map, and a tip tells
// where the map under the pointer or the highlight comes from.
class MapChoiceView : public QObject {
    Q_OBJECT
public:
    // get runs the form's Get, which knows the selected mod.
    MapChoiceView(MapChoice& maps, ViewContext& context, std::function<void()> get);

    // Makes the controls on the page; nothing is drawn before.
    void create(QWidget* page);
    bool isCreated() const { return mapBox != nullptr; }
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key typed into the map list, closed or open, that finds a map by the start of its name;
    // false when the key is left to the list.
    bool findMapByTyping(const QKeyEvent& key, bool listOpen);
    // While a tip is shown over the open map list: the tip of the highlighted entry instead, or
    // none when it has none.
    void showTipOfHighlightedMap(const QModelIndex& highlighted);

    MapChoice& maps;
    ViewContext& context;
    std::function<void()> get;
    TypeToFind mapTyping;
    QElapsedTimer typingClock;
    QComboBox* mapBox = nullptr;
    QPushButton* getButton = nullptr;
};

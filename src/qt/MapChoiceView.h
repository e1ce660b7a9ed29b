#pragma once

#include "app/MapChoice.h"
#include "app/controls/TypeToFind.h"
#include "qt/ViewContext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QString>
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
    // The tip of the entry at row: where it comes from, and with the map's title and picture
    // when the game's data gives them and they are read (a picture not read yet is asked for).
    // A large archive read elsewhere is waited for waitMs at most.
    QString tipOf(int row, int waitMs = originWaitMs);
    // How long a tip newly asked for waits for an archive read elsewhere before it is shown
    // without its places: an ordinary archive is read well within it, and the window still
    // answers at once.
    static constexpr int originWaitMs = 50;
    // The tip shown for map, again, now that more of its title, picture or places is known.
    void refreshTip(const QString& map);

    // Where the last tip over the list was shown, to show it again with its picture.
    QPoint tipAt;
    QString tipMap;
    int tipRow = -1;
    // The last picture put in a tip, encoded: the pointer resting on a row asks for it again.
    QString encodedMap;
    QString encodedPicture;

    MapChoice& maps;
    ViewContext& context;
    std::function<void()> get;
    TypeToFind mapTyping;
    QElapsedTimer typingClock;
    QComboBox* mapBox = nullptr;
    QPushButton* getButton = nullptr;
};

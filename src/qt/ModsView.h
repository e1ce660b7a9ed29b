#pragma once

#include "app/ModsPage.h"
#include "qt/ViewContext.h"

#include <QObject>

class QListWidget;
class QWidget;

// The Game Mods page: the mod list and the selected mod's config files.
class ModsView : public QObject {
    Q_OBJECT
public:
    ModsView(ModsPage& mods, ViewContext& context, QWidget* page);

    void render();

private:
    ModsPage& mods;
    ViewContext& context;
    QListWidget* modList;
    QListWidget* configsListBox;
    // The row whose selection by mouse press already ran the click handler.
    int modListPressedRow = -1;
};

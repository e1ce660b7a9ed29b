#pragma once

#include "app/BaseGameChoice.h"
#include "qt/ViewContext.h"

#include <QObject>

class QComboBox;
class QWidget;

// The base game's drop-down on the game options page, beside the map browser's button.
class BaseGameView : public QObject {
    Q_OBJECT
public:
    BaseGameView(BaseGameChoice& choice, ViewContext& context) : choice(choice), context(context) {}

    // Made after the map controls, so that Tab reaches it after them, as it stands.
    void create(QWidget* page);
    bool isCreated() const { return box != nullptr; }
    void render();

private:
    BaseGameChoice& choice;
    ViewContext& context;
    QComboBox* box = nullptr;
};

#pragma once

#include "app/GameOptions.h"
#include "qt/ViewContext.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QWidget;

// The rules box and the executable on the game options page, and the command line under every page.
class GameOptionsView : public QObject {
    Q_OBJECT
public:
    // Makes the command line on the window; the page's controls come with create.
    GameOptionsView(GameOptions& options, ViewContext& context, QWidget* window);

    void create(QWidget* page);
    bool isCreated() const { return rulesBox != nullptr; }
    void render();

    QComboBox* commandLineWidget() const { return commandLine; }

private:
    GameOptions& options;
    ViewContext& context;
    QComboBox* commandLine;
    QCheckBox* rulesBox = nullptr;
    QComboBox* executableBox = nullptr;
};

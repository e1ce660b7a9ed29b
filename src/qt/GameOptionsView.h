#pragma once

#include "app/GameOptions.h"
#include "qt/ViewContext.h"

#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QWidget;

// The rules box and the executable on the game options page, and the command line under every page.
// The executable's tip, on the box and on each entry of its list, tells which engine it is.
class GameOptionsView : public QObject {
    Q_OBJECT
public:
    // Makes the command line on the window; the page's controls come with create. engineTip
    // tells which engine the executable at an index of ExecutableBox is.
    GameOptionsView(GameOptions& options, ViewContext& context, QWidget* window,
                    std::function<QString(int)> engineTip);

    void create(QWidget* page);
    bool isCreated() const { return rulesBox != nullptr; }
    void render();

    QComboBox* commandLineWidget() const { return commandLine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GameOptions& options;
    ViewContext& context;
    std::function<QString(int)> engineTip;
    QComboBox* commandLine;
    QCheckBox* rulesBox = nullptr;
    QComboBox* executableBox = nullptr;
};

#pragma once

#include "app/TuningPage.h"
#include "qt/ViewContext.h"

#include <QObject>
#include <functional>

class ArrowButtons;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QWidget;

// The Morvex page: the cvar table, the selected cvar's description, its value with the up-down and
// the track bar, and Load, Save and Auto.
class TuningView : public QObject {
    Q_OBJECT
public:
    // load and save run the form's Load and Save, which know the selected mod.
    TuningView(TuningPage& tuning, ViewContext& context, std::function<void()> load,
               std::function<void()> save)
        : tuning(tuning), context(context), load(std::move(load)), save(std::move(save)) {}

    void create(QWidget* page);
    bool isCreated() const { return morvexCvarTable != nullptr; }
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A click on one of the up-down's arrows.
    void clickUpDown(UpDown::Arrow arrow);

    TuningPage& tuning;
    ViewContext& context;
    std::function<void()> load;
    std::function<void()> save;
    QTableWidget* morvexCvarTable = nullptr;
    QPlainTextEdit* morvexCvarInfo = nullptr;
    QPushButton* morvexAutoButton = nullptr;
    QPushButton* morvexSaveButton = nullptr;
    QLineEdit* morvexValue = nullptr;
    ArrowButtons* morvexUpDown = nullptr;
    QSlider* morvexTrackBar = nullptr;
    QPushButton* morvexLoadButton = nullptr;
};

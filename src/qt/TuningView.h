#pragma once

#include "app/TuningPage.h"
#include "qt/ViewContext.h"

#include <QObject>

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
    TuningView(TuningPage& tuning, ViewContext& context) : tuning(tuning), context(context) {}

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
    QTableWidget* morvexCvarTable = nullptr;
    QPlainTextEdit* morvexCvarInfo = nullptr;
    QPushButton* morvexAutoButton = nullptr;
    QPushButton* morvexSaveButton = nullptr;
    QLineEdit* morvexValue = nullptr;
    ArrowButtons* morvexUpDown = nullptr;
    QSlider* morvexTrackBar = nullptr;
    QPushButton* morvexLoadButton = nullptr;
};

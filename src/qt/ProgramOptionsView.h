#pragma once

#include "app/ProgramOptionsPage.h"
#include "qt/ViewContext.h"

#include <QObject>

class QPushButton;
class QWidget;

// The history group of the program options page: the buttons that clear what Tarvolin.ini
// remembers.
class ProgramOptionsView : public QObject {
    Q_OBJECT
public:
    ProgramOptionsView(ProgramOptionsPage& options, ViewContext& context)
        : options(options), context(context) {}

    void create(QWidget* page);
    bool isCreated() const { return clearCMDButton != nullptr; }
    void render();

private:
    ProgramOptionsPage& options;
    ViewContext& context;
    QPushButton* clearCMDButton = nullptr;
    QPushButton* clearModButton = nullptr;
    QPushButton* clearConfigsButton = nullptr;
};

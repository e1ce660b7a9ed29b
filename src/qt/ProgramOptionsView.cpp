/*
 * Puts three clearing buttons on a page and links them to ProgramOptionsPage. A click is
 * dispatched to the matching handler there, and render carries the enabled states from that object
 * back to the buttons, which are null until create has made them.
 */
#include "qt/ProgramOptionsView.h"

#include "qt/Placement.h"

#include <QGroupBox>
#include <QPushButton>

void ProgramOptionsView::create(QWidget* page) {
    // The left edge at 240 leaves 7 pixels beside the profiles group, which ends at 3 + 230 = 233.
    auto* group = place<QGroupBox>(page, "HistoryGroupBox", QStringLiteral("History Management"),
                                   240, 3, 230, 135);
    clearCMDButton = place<QPushButton>(
        group, "ClearCMDButton", QStringLiteral("Clear Command Line History"), 3, 13, 224, 25);
    clearModButton = place<QPushButton>(group, "ClearModButton",
                                        QStringLiteral("Clear Last Mod History"), 3, 59, 224, 25);
    clearConfigsButton = place<QPushButton>(
        group, "ClearConfigsButton", QStringLiteral("Clear Last Configs History"), 3, 107, 224, 25);
    clearTitle(group);

    // Having this as the context object ends the connections with the view, so no click reaches a
    // view that is gone.
    connect(clearCMDButton, &QPushButton::clicked, this,
            [this] { context.dispatch([this] { options.ClearCMDButtonClick(); }); });
    connect(clearModButton, &QPushButton::clicked, this,
            [this] { context.dispatch([this] { options.ClearModButtonClick(); }); });
    connect(clearConfigsButton, &QPushButton::clicked, this,
            [this] { context.dispatch([this] { options.ClearConfigsButtonClick(); }); });
}

void ProgramOptionsView::render() {
    context.renderEnabled(clearCMDButton, options.ClearCMDButton);
    context.renderEnabled(clearModButton, options.ClearModButton);
    context.renderEnabled(clearConfigsButton, options.ClearConfigsButton);
}

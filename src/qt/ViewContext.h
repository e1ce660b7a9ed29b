#pragma once

#include "app/controls/Control.h"

#include <QHash>
#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class Button;
class ItemList;

// What the window's views share: running a handler the way every user action runs (through the
// error report, then drawing what changed), and which revision of each model control is on
// screen, so that a widget is rewritten only when its model moved.
class ViewContext {
public:
    explicit ViewContext(std::function<void(const std::function<void()>&)> dispatch)
        : dispatchHandler(std::move(dispatch)) {}

    void dispatch(const std::function<void()>& handler) const { dispatchHandler(handler); }
    // True once for each new revision of control.
    bool needsRender(const Control& control);

    // Drawing a model control into its widget, with the widget's signals blocked so that drawing
    // never counts as a user action.
    static void renderList(QListWidget* widget, const ItemList& list, bool checkable);
    static void renderCombo(QComboBox* widget, const ItemList& list, int index);
    // The button's state, when it moved; nothing before the widget is made.
    void renderEnabled(QPushButton* widget, const Button& button);

private:
    std::function<void(const std::function<void()>&)> dispatchHandler;
    QHash<const Control*, quint64> renderedRevision;
};

#pragma once

#include "app/controls/Control.h"

#include <QHash>
#include <array>
#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class Button;
class ItemList;

// What the window's views share: running a handler the way every user action runs (through the
// error report, then drawing what changed), and which revision of each aspect of each model
// control is on screen, so that a widget is rewritten only where its model moved.
class ViewContext {
public:
    explicit ViewContext(std::function<void(const std::function<void()>&)> dispatch)
        : dispatchHandler(std::move(dispatch)) {}

    void dispatch(const std::function<void()>& handler) const { dispatchHandler(handler); }
    // The aspects of control that changed since it was last asked for, each reported once; every
    // aspect for a control not asked for before, whose widget has not been drawn.
    Control::Aspects changes(const Control& control);
    // True once for each new revision of control, whatever it touched.
    bool needsRender(const Control& control) { return changes(control) != 0; }

    // Drawing what changed of a model control into its widget, with the widget's signals blocked
    // so that drawing never counts as a user action. Only new items hand the widget a new list;
    // a new selection or new check marks are set on the rows it has.
    static void renderList(QListWidget* widget, const ItemList& list, bool checkable,
                           Control::Aspects changed = Control::allAspects);
    static void renderCombo(QComboBox* widget, const ItemList& list, int index,
                            Control::Aspects changed = Control::allAspects);
    // The button's state, when it moved; nothing before the widget is made.
    void renderEnabled(QPushButton* widget, const Button& button);

private:
    std::function<void(const std::function<void()>&)> dispatchHandler;
    QHash<const Control*, std::array<quint64, Control::aspectCount>> renderedRevisions;
};

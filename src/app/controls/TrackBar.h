#pragma once

#include "app/controls/Control.h"

#include <functional>

// A horizontal track bar from 0 to its maximum. Unlike other controls, moving it from the program
// runs its change handler, nested in the caller, whenever the position actually changes.
class TrackBar : public Control {
public:
    explicit TrackBar(int maximum) : highest(maximum) {}

    int maximum() const { return highest; }
    int position() const { return pos; }

    // Clamped into 0..maximum; runs the handler when the position changed.
    void setPosition(int position);
    // Ignored below 0; otherwise clamps the position and runs the handler when it moved.
    void setMaximum(int maximum);
    // A user's move of the thumb: clamped, and the handler runs even when the position stays.
    void userMove(int position);

    std::function<void()> onChange;

private:
    bool moveTo(int position);
    void notify() {
        if (onChange)
            onChange();
    }

    int highest;
    int pos = 0;
};

#pragma once

#include "app/controls/Control.h"

// A pair of arrow buttons holding a position within a range.
class UpDown : public Control {
public:
    enum class Arrow { Next, Previous };

    UpDown(int minimum, int maximum) : lowest(minimum), highest(maximum) {}

    int minimum() const { return lowest; }
    int maximum() const { return highest; }
    int position() const { return pos; }
    // From the program: clamps into the range; the next arrow click moves from here.
    void setPosition(int position);
    // A user's click: moves one step within the range. Returns false at the end of the range,
    // where the click handler does not run.
    bool click(Arrow arrow);

private:
    int lowest;
    int highest;
    int pos = 0;
};

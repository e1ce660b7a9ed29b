/*
 * Keeps a slider position within 0..maximum and stores it before the change handler runs.
 */
#include "app/controls/TrackBar.h"

#include <algorithm>

bool TrackBar::moveTo(int position) {
    const int next = std::clamp(position, 0, highest);
    if (next == pos)
        return false;
    pos = next;
    changed();
    return true;
}

void TrackBar::setPosition(int position) {
    if (moveTo(position))
        notify();
}

void TrackBar::setMaximum(int maximum) {
    if (maximum < 0 || maximum == highest)
        return;
    highest = maximum;
    changed();
    // Clamps again: position 8 under a new maximum of 5 becomes 5.
    if (moveTo(pos))
        notify();
}

void TrackBar::userMove(int position) {
    moveTo(position);
    notify();
}

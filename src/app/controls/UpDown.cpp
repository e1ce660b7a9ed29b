/*
 * Keeps a position in its range, set outright or stepped by one, and calls changed() only when it
 * moves.
 */
#include "app/controls/UpDown.h"

#include <algorithm>

void UpDown::setPosition(int position) {
    const int next = std::clamp(position, lowest, highest);
    if (next != pos) {
        pos = next;
        changed();
    }
}

bool UpDown::click(Arrow arrow) {
    if (arrow == Arrow::Next ? pos >= highest : pos <= lowest)
        return false;
    pos += arrow == Arrow::Next ? 1 : -1;
    changed();
    return true;
}

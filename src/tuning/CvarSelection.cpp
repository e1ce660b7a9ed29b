/*
 * Converts between a cvar's value and a position counted in whole steps from its minimum, and
 * moves a value one step up or down. The sums are done in 64 bits and then clamped by saturated()
 * to the result's type, so they stop at its limits instead of wrapping.
 */
#include "tuning/CvarSelection.h"

#include <algorithm>
#include <limits>

namespace {

template <typename Integer> Integer saturated(qint64 value) {
    return Integer(std::clamp<qint64>(value, std::numeric_limits<Integer>::min(),
                                      std::numeric_limits<Integer>::max()));
}

} // namespace

int stepPosition(Thousandths value, Thousandths minimum, Thousandths step) {
    if (step == 0)
        return 0;
    // 64-bit operands: the difference of two Thousandths and its quotient always fit.
    return saturated<int>((qint64(value) - minimum) / step);
}

Thousandths valueAtPosition(int position, Thousandths minimum, Thousandths step) {
    // With minimum 1000 and step 500, the value 1700 has position 1, and position 1 gives back
    // 1500: the remainder is lost.
    return saturated<Thousandths>(qint64(position) * step + minimum);
}

SteppedValue stepValue(const CvarSelection& cvar, Thousandths value, StepDirection direction) {
    // The flag describes the value before the step: with maximum 1000, going from 900 to 1000
    // still gives false.
    if (direction == StepDirection::Up)
        return {value < cvar.maximum ? saturated<Thousandths>(qint64(value) + cvar.step) : value,
                value == cvar.maximum};
    return {value > cvar.minimum ? saturated<Thousandths>(qint64(value) - cvar.step) : value,
            value == cvar.minimum};
}

TrackBarPlacement placeTrackBar(const CvarSelection& cvar, int currentMaximum) {
    const int maximum = stepPosition(cvar.maximum, cvar.minimum, cvar.step);
    return {maximum, stepPosition(cvar.value, cvar.minimum, cvar.step), maximum > currentMaximum};
}

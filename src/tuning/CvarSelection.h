#pragma once

#include "tuning/Thousandths.h"

// The cvar being edited on the tuning page and the step arithmetic of its controls. All of it is
// computed in 64 bits and saturated back into 32: a value that would leave the Thousandths range
// stays at the range's end, and a step of 0, possible only when the catalogue changed under the
// running page, never divides and never moves a value.

// The window keeps one of these as SelectedCvar. Row 0 is the table's title row: no cvar chosen
// yet.
struct CvarSelection {
    int row = 0;
    Thousandths minimum = 0;
    Thousandths maximum = 0;
    Thousandths step = 0;
    Thousandths value = 0;
};

// How many whole steps the value lies above the minimum, truncated toward zero (negative below
// the minimum); 0 for a step of 0. The track bar's position for the value.
int stepPosition(Thousandths value, Thousandths minimum, Thousandths step);

// The value the track bar's position stands for: position × step + minimum.
Thousandths valueAtPosition(int position, Thousandths minimum, Thousandths step);

enum class StepDirection { Up, Down };

struct SteppedValue {
    Thousandths value;
    // The value was exactly at the bound it was pushed against; the up-down's position goes back
    // to 0 so that its arrows never stop at the end of their own range.
    bool atBound;
};

// One step up while the value is below the maximum, one step down while it is above the minimum;
// a step may carry it past the bound by less than a step, and a value already past a bound can
// only move back.
SteppedValue stepValue(const CvarSelection& cvar, Thousandths value, StepDirection direction);

// The track bar for a newly selected cvar: its maximum is the number of whole steps in the range.
// When the maximum grows it is set before the position, otherwise after it, so that the position
// is never cut down by the previous cvar's maximum.
struct TrackBarPlacement {
    int maximum;
    int position;
    bool maximumFirst;
};
TrackBarPlacement placeTrackBar(const CvarSelection& cvar, int currentMaximum);

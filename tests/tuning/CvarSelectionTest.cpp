/*
 * Pins down, with tables of inputs and expected results, how a cvar's value becomes a step count
 * and back, moves by one step and is placed on a track bar. Values, bounds and steps are in
 * Thousandths, so 9000 stands for 9. The track bar expectations rest on the same truncated
 * division as the position cases. The extreme cases check that results stop at the ends of their
 * type instead of wrapping.
 */
#include "tuning/CvarSelection.h"

#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace {

constexpr Thousandths lowest = std::numeric_limits<Thousandths>::min();
constexpr Thousandths highest = std::numeric_limits<Thousandths>::max();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// The last field, the cvar's own value, stays 0 because the step cases hand their starting value
// to stepValue separately.
CvarSelection bounds(Thousandths minimum, Thousandths maximum, Thousandths step) {
    return {1, minimum, maximum, step, 0};
}

TEST(CvarSelection, StepPositionTruncatesTowardZeroAndNeverDividesByZero) {
    struct Case {
        Thousandths value, minimum, step;
        int position;
    };
    // The position is (value - minimum) / step with the fraction cut off, so -1000 / 3000 gives 0,
    // not -1. From lowest to highest there are 4294967295 steps of 1, more than an int holds, so
    // intMax is expected.
    const Case cases[] = {
        {9000, 0, 3000, 3},
        {10000, 0, 3000, 3},
        {1500, 0, 1000, 1},
        {-1000, 0, 3000, 0},
        {-4000, 0, 3000, -1},
        {2500, 1000, 500, 3},
        {5000, 0, 0, 0},
        {highest, lowest, 1, intMax},
        {lowest, highest, 1, intMin},
        {highest, lowest, highest, 2},
        {lowest, 0, -1, intMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepPosition(c.value, c.minimum, c.step), c.position)
            << c.value << " from " << c.minimum << " by " << c.step;
}

TEST(CvarSelection, ValueAtPositionStaysInTheRange) {
    EXPECT_EQ(valueAtPosition(3, 0, 3000), 9000);
    EXPECT_EQ(valueAtPosition(0, -1500, 500), -1500);
    EXPECT_EQ(valueAtPosition(1, 0, 1000), 1000) << "1.5 steps snap to one";
    EXPECT_EQ(valueAtPosition(intMax, 1, highest), highest);
    EXPECT_EQ(valueAtPosition(intMax, lowest, lowest), lowest);
    EXPECT_EQ(valueAtPosition(7, 0, 0), 0);
}

TEST(CvarSelection, StepsFollowTheBoundsRule) {
    struct Case {
        const char* name;
        CvarSelection cvar;
        Thousandths from;
        StepDirection direction;
        Thousandths to;
        bool atBound;
    };
    const StepDirection up = StepDirection::Up;
    const StepDirection down = StepDirection::Down;
    const CvarSelection zeroToTen = bounds(0, 10000, 3000);
    // A step that starts inside the range may land outside it: 9000 + 3000 gives 12000 although
    // the maximum is 10000. From beyond a bound, only the direction back towards the range moves.
    // atBound is expected only when the value sits exactly on the bound it is pushed against.
    const Case cases[] = {
        {"up from 9 overshoots to 12", zeroToTen, 9000, up, 12000, false},
        {"up past the maximum does nothing", zeroToTen, 12000, up, 12000, false},
        {"down from 12 gives 9", zeroToTen, 12000, down, 9000, false},
        {"up at the maximum stays and resets", zeroToTen, 10000, up, 10000, true},
        {"down at the minimum stays and resets", zeroToTen, 0, down, 0, true},
        {"down from just above the minimum overshoots", zeroToTen, 1000, down, -2000, false},
        {"below the minimum, up moves back", zeroToTen, -5000, up, -2000, false},
        {"below the minimum, down does nothing", zeroToTen, -5000, down, -5000, false},
        {"a step of 0 moves nothing", bounds(0, 10000, 0), 5000, up, 5000, false},
        {"no overflow past the top", bounds(0, highest, 1000), highest - 1, up, highest, false},
        {"no overflow past the bottom", bounds(lowest, 0, 1000), lowest + 1, down, lowest, false},
    };
    for (const Case& c : cases) {
        const SteppedValue stepped = stepValue(c.cvar, c.from, c.direction);
        EXPECT_EQ(std::tuple(stepped.value, stepped.atBound), std::tuple(c.to, c.atBound))
            << c.name;
    }
}

TEST(CvarSelection, TrackBarGrowsBeforeItsPositionIsSet) {
    struct Case {
        const char* name;
        CvarSelection cvar;
        int currentMaximum;
        int maximum, position;
        bool maximumFirst;
    };
    // Both numbers count steps from the minimum: 500000 / 1000 gives 500 and 450000 / 1000 gives
    // 450. A control that limits its position to its maximum could not take 450 while that is
    // still 10, so the maximum goes first.
    const Case cases[] = {
        {"whole steps in the range", {1, 0, 10000, 3000, 9000}, 300, 3, 3, false},
        {"a larger range raises the maximum first",
         {1, 0, 500000, 1000, 450000},
         10,
         500,
         450,
         true},
        {"an equal maximum is set after the position", {1, 0, 10000, 1000, 0}, 10, 10, 0, false},
        {"below the minimum", {1, 1000, 5000, 1000, 0}, 4, 4, -1, false},
        {"a step of 0", {1, 0, 10000, 0, 5000}, 300, 0, 0, false},
    };
    for (const Case& c : cases) {
        const TrackBarPlacement placement = placeTrackBar(c.cvar, c.currentMaximum);
        EXPECT_EQ(std::tuple(placement.maximum, placement.position, placement.maximumFirst),
                  std::tuple(c.maximum, c.position, c.maximumFirst))
            << c.name;
    }
}

} // namespace

#include "app/controls/TrackBar.h"
#include "app/controls/UpDown.h"
#include "app/controls/ValueTable.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(TrackBar, ProgramSettingClampsAndRunsTheHandlerOnlyWhenThePositionMoves) {
    TrackBar bar(300);
    std::vector<int> seen;
    bar.onChange = [&] { seen.push_back(bar.position()); };
    bar.setPosition(500);
    EXPECT_EQ(bar.position(), 300);
    EXPECT_EQ(seen, std::vector<int>{300});
    bar.setPosition(300);
    bar.setPosition(1000);
    EXPECT_EQ(seen.size(), 1u);
    bar.setPosition(-4);
    EXPECT_EQ(seen, (std::vector<int>{300, 0}));
}

TEST(TrackBar, MaximumClampsThePositionWithTheHandlerAndIgnoresNegativeMaximum) {
    TrackBar bar(300);
    std::vector<int> seen;
    bar.onChange = [&] { seen.push_back(bar.position()); };
    bar.setPosition(200);
    bar.setMaximum(-1);
    EXPECT_EQ(bar.maximum(), 300);
    bar.setMaximum(500);
    EXPECT_EQ(seen, std::vector<int>{200}) << "raising the maximum leaves the position";
    bar.setMaximum(3);
    EXPECT_EQ(bar.position(), 3);
    EXPECT_EQ(seen, (std::vector<int>{200, 3}));
}

TEST(TrackBar, HandlerSeesTheNewPositionAndMayMoveTheBarAgain) {
    TrackBar bar(10);
    int calls = 0;
    bar.onChange = [&] {
        ++calls;
        if (bar.position() == 10)
            bar.setPosition(4);
    };
    bar.setPosition(20);
    EXPECT_EQ(bar.position(), 4);
    EXPECT_EQ(calls, 2);
}

TEST(TrackBar, UserMoveRunsTheHandlerEvenWithoutMoving) {
    TrackBar bar(10);
    int calls = 0;
    bar.onChange = [&] { ++calls; };
    bar.userMove(0);
    bar.userMove(11);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bar.position(), 10);
}

TEST(UpDown, ClicksMoveWithinTheRangeAndReportWhetherTheyMoved) {
    UpDown arrows(-32762, 32762);
    EXPECT_EQ(arrows.position(), 0);
    EXPECT_TRUE(arrows.click(UpDown::Arrow::Next));
    EXPECT_EQ(arrows.position(), 1);
    arrows.setPosition(40000);
    EXPECT_EQ(arrows.position(), 32762);
    EXPECT_FALSE(arrows.click(UpDown::Arrow::Next));
    arrows.setPosition(-32762);
    EXPECT_FALSE(arrows.click(UpDown::Arrow::Previous));
    EXPECT_TRUE(arrows.click(UpDown::Arrow::Next));
    EXPECT_EQ(arrows.position(), -32761);
}

TEST(ValueTable, StartsWithTheTitleRowAndOneEmptyRowCurrent) {
    ValueTable table("Cvar", "Value");
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.key(0), "Cvar");
    EXPECT_EQ(table.value(0), "Value");
    EXPECT_EQ(table.key(1), "");
    EXPECT_EQ(table.currentRow(), 1);
}

TEST(ValueTable, MovingTheRowAsksTheHandlerFirstWhichMayRefuse) {
    ValueTable table("Cvar", "Value");
    table.appendRow("a", "1");
    table.appendRow("b", "2");
    struct Call {
        int column, row, currentAtCall;
    };
    std::vector<Call> calls;
    bool refuse = false;
    table.onSelectCell = [&](int column, int row, bool& allow) {
        EXPECT_TRUE(allow);
        calls.push_back({column, row, table.currentRow()});
        allow = !refuse;
    };
    table.setCurrentRow(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].row, 3);
    EXPECT_EQ(calls[0].currentAtCall, 1) << "the handler runs before the row changes";
    EXPECT_EQ(table.currentRow(), 3);

    table.setCurrentRow(3);
    EXPECT_EQ(calls.size(), 1u) << "the program moving to the current row runs nothing";
    table.userSelect(0, 3);
    EXPECT_EQ(calls.size(), 2u) << "a user click on the current row runs the handler";

    refuse = true;
    table.userSelect(1, 2);
    EXPECT_EQ(table.currentRow(), 3);
    table.userSelect(0, 0);
    EXPECT_EQ(calls.size(), 3u) << "the title row is never selected";
}

} // namespace

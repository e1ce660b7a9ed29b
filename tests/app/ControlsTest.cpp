/*
 * Pins down the contract between the controls, the program code that sets them and the views that
 * draw them. Setting a control from the program clamps the value and runs its handler only on a
 * real change, whereas a user's action on a track bar or table runs the handler even when nothing
 * moves. Views learn of changes by polling: changesSince compares the counters a view keeps with
 * the control's own, returns the aspects that differ and brings the view's counters up to date.
 */
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "app/controls/TrackBar.h"
#include "app/controls/UpDown.h"
#include "app/controls/ValueTable.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(TrackBar, ProgramSettingClampsAndRunsTheHandlerOnlyWhenThePositionMoves) {
    // The bar starts at position 0 with 300 as its maximum.
    TrackBar bar(300);
    std::vector<int> seen;
    bar.onChange = [&] { seen.push_back(bar.position()); };
    bar.setPosition(500);
    EXPECT_EQ(bar.position(), 300);
    EXPECT_EQ(seen, std::vector<int>{300});
    bar.setPosition(300);
    // 1000 is clamped to 300 before it is compared with the position, so it counts as no move.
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
    // A negative maximum is ignored as a whole, not clamped to 0, which would have pulled the
    // position down.
    bar.setMaximum(-1);
    EXPECT_EQ(bar.maximum(), 300);
    bar.setMaximum(500);
    EXPECT_EQ(seen, std::vector<int>{200}) << "raising the maximum leaves the position";
    // Lowering the maximum moves the position from 200 to 3 and so runs the handler; this cut is
    // what the order in placeTrackBar avoids.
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
    // 20 is clamped to 10, and the handler's first call sets 4, which runs the handler again
    // inside it. The bar must end at 4, so the outer call may not write its 10 back after the
    // handler returns.
    bar.setPosition(20);
    EXPECT_EQ(bar.position(), 4);
    EXPECT_EQ(calls, 2);
}

TEST(TrackBar, UserMoveRunsTheHandlerEvenWithoutMoving) {
    TrackBar bar(10);
    int calls = 0;
    bar.onChange = [&] { ++calls; };
    bar.userMove(0);
    // The first call left the position at 0 and still ran the handler; this one ends at the
    // maximum of 10.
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
    // A click at the end of the range reports that it did not move, and stays at the end.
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
    // allow arrives as true, so a handler that does nothing lets the move happen.
    table.onSelectCell = [&](int column, int row, bool& allow) {
        EXPECT_TRUE(allow);
        calls.push_back({column, row, table.currentRow()});
        allow = !refuse;
    };
    // appendRow adds below the title row and the empty row, so "b" is row 3.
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
    // The handler is asked, which brings the count to 3, but its refusal leaves the current row as
    // it was.
    table.userSelect(1, 2);
    EXPECT_EQ(table.currentRow(), 3);
    table.userSelect(0, 0);
    EXPECT_EQ(calls.size(), 3u) << "the title row is never selected";
}

// What each change of a control reports as changed: a view hands its widget a new list only for
// Items, so a selection or a check mark reported as Items would refill a list of tens of
// thousands of rows, and one reported as nothing would never be drawn.
struct AspectCase {
    const char* what;
    std::function<void(ListBox&)> change;
    // The aspect bits combined with "or", and 0 for a call that changes nothing.
    Control::Aspects expected;
};

class ItemListAspects : public testing::TestWithParam<AspectCase> {};

TEST_P(ItemListAspects, ChangeReportsWhatItTouchedOnceAndCountsInTheRevision) {
    // Three items, the second selected and the third checked.
    ListBox list;
    list.addAll({"a", "b", "c"});
    list.setItemIndex(1);
    list.setChecked(2, true);
    std::array<quint64, Control::aspectCount> seen{};
    // Brings seen level with the list, so the changes made while setting it up are not reported
    // below.
    list.changesSince(seen);
    const quint64 before = list.revision();

    GetParam().change(list);
    EXPECT_EQ(list.changesSince(seen), GetParam().expected) << GetParam().what;
    // The call before has updated seen, so the same change must not come back.
    EXPECT_EQ(list.changesSince(seen), 0u) << GetParam().what << ": reported again";
    // The revision moves exactly when some aspect was touched, so a view may use it as a quick
    // test.
    EXPECT_EQ(list.revision() != before, GetParam().expected != 0) << GetParam().what;
}

// An index outside the list, such as 7, clears the selection. Inserting, removing and emptying
// report Items alone, even where a selected or checked row is shifted or lost. The tests are named
// by index because the descriptions contain blanks, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Changes, ItemListAspects,
    testing::Values(
        AspectCase{"another selection", [](ListBox& l) { l.setItemIndex(0); }, Control::Index},
        AspectCase{"no selection", [](ListBox& l) { l.setItemIndex(7); }, Control::Index},
        AspectCase{"the same selection", [](ListBox& l) { l.setItemIndex(1); }, 0},
        AspectCase{"a check", [](ListBox& l) { l.setChecked(0, true); }, Control::Checks},
        AspectCase{"an unchanged check", [](ListBox& l) { l.setChecked(2, true); }, 0},
        AspectCase{"an added item", [](ListBox& l) { l.add("d"); }, Control::Items},
        AspectCase{"added items",
                   [](ListBox& l) {
                       l.addAll({"d", "e"});
                   },
                   Control::Items},
        AspectCase{"nothing added", [](ListBox& l) { l.addAll({}); }, 0},
        AspectCase{"an inserted item", [](ListBox& l) { l.insert(0, "z"); }, Control::Items},
        AspectCase{"a removed item", [](ListBox& l) { l.remove(2); }, Control::Items},
        AspectCase{"emptied", [](ListBox& l) { l.clear(); }, Control::Items},
        AspectCase{"a new selection, then back",
                   [](ListBox& l) {
                       l.setItemIndex(0);
                       // Back at the index it began with, and Index is still expected: changes are
                       // counted, the old and new state are not compared.
                       l.setItemIndex(1);
                   },
                   Control::Index},
        AspectCase{"new items and a check",
                   [](ListBox& l) {
                       l.add("d");
                       // Two different aspects touched between two polls come back together in one
                       // result.
                       l.setChecked(0, true);
                   },
                   Control::Items | Control::Checks}),
    [](const testing::TestParamInfo<AspectCase>& info) { return std::to_string(info.index); });

TEST(ItemList, EmptyingAnEmptyListReportsNothing) {
    ListBox list;
    // Zeros match a list that has never changed, so no first poll is needed here.
    std::array<quint64, Control::aspectCount> seen{};
    list.clear();
    EXPECT_EQ(list.changesSince(seen), 0u);
    EXPECT_EQ(list.revision(), 0u);
}

TEST(Controls, EachSimpleControlReportsItsOwnAspectAndNothingForTheSameValue) {
    CheckBox box;
    Edit edit;
    Memo memo;
    Button button;
    PageControl pages;
    ValueTable table("Key", "Value");
    // The cases share the controls and run in order: each "unchanged" case repeats the value set
    // just before it, and the table cases use row 2, which "table row" appends.
    const struct {
        const char* what;
        const Control& control;
        std::function<void()> change;
        Control::Aspects expected;
    } cases[] = {
        {"check box", box, [&] { box.setChecked(true); }, Control::Checks},
        {"check box unchanged", box, [&] { box.setChecked(true); }, 0},
        {"edit", edit, [&] { edit.setText("x"); }, Control::Text},
        {"edit unchanged", edit, [&] { edit.setText("x"); }, 0},
        {"memo", memo,
         [&] {
             memo.setLines({"x", "y"});
         },
         Control::Text},
        {"button", button, [&] { button.setEnabled(false); }, Control::State},
        {"button unchanged", button, [&] { button.setEnabled(false); }, 0},
        {"page", pages, [&] { pages.setActivePage(2); }, Control::Index},
        {"table row", table, [&] { table.appendRow("k", "v"); }, Control::Items},
        {"table value", table, [&] { table.setValue(2, "w"); }, Control::Text},
        {"table placeholder", table, [&] { table.setPlaceholder(2, true); }, Control::State},
        {"table current row", table, [&] { table.setCurrentRow(2); }, Control::Index},
    };
    for (const auto& c : cases) {
        std::array<quint64, Control::aspectCount> seen{};
        // Takes over the present counters, aspect i having bit 1 << i; starting from zeros, the
        // later cases would report the changes of the earlier ones again.
        for (int i = 0; i < Control::aspectCount; ++i)
            seen[std::size_t(i)] = c.control.revision(Control::Aspect(1u << i));
        c.change();
        EXPECT_EQ(c.control.changesSince(seen), c.expected) << c.what;
    }
}

} // namespace

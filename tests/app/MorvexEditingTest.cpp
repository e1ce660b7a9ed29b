/*
 * Checks how the up-down, the track bar, the value field and the table keep one cvar's value in
 * step. Each test writes a catalogue and a config, builds the form, selects a row and then works
 * one of the controls. Track bar positions count whole steps from the minimum, so a value between
 * two steps is rounded when it passes through the bar. The table row holds the value; the other
 * controls follow the selected row.
 */
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace {

// Cvars "name:min:max:inc" (an optional fifth part is the description), and the values the
// mod's config gives them.
class MorvexEditing : public FormFixture {
protected:
    // Hides the fixture's make(), and calls it last because the form reads these files while it is
    // built. A test may call it again to start over with a fresh form.
    void make(const QList<const char*>& cvars, const QByteArray& config) {
        game.writeCatalogue(cvars);
        game.write("mymod/m.pk3");
        game.write("mymod/morvex_config.cfg", config);
        FormFixture::make();
    }

    void select(int row) { form->tuning.MorvexCvarTable.userSelect(0, row); }
    const QString& value(int row) const { return form->tuning.MorvexCvarTable.value(row); }
    void up() { click(UpDown::Arrow::Next); }
    void down() { click(UpDown::Arrow::Previous); }
    // As the window does: the up-down moves, and reports the click when it could.
    void click(UpDown::Arrow arrow) {
        if (form->tuning.MorvexUpDown.click(arrow))
            form->tuning.MorvexUpDownClick(arrow);
    }
};

// With a range of 10 and a step of 3 the track bar has three whole steps. The value 9 is still
// below the maximum, so one more step is let through and gives 12. From there the next step is
// refused, though the up-down still counts the click.
TEST_F(MorvexEditing, StepsMayOvershootTheMaximumOnceAndComeBack) {
    make({"a:0:10:3"}, "seta a 9\r\n");
    select(1);
    EXPECT_EQ(form->tuning.MorvexTrackBar.maximum(), 3);
    EXPECT_EQ(form->tuning.MorvexTrackBar.position(), 3);
    up();
    EXPECT_EQ(value(1), "12.000");
    EXPECT_EQ(form->tuning.MorvexValue.text(), "12.000");
    up();
    EXPECT_EQ(value(1), "12.000");
    EXPECT_EQ(form->tuning.MorvexUpDown.position(), 2);
    down();
    EXPECT_EQ(value(1), "9.000");
    EXPECT_EQ(form->tuning.MorvexTrackBar.position(), 3);
}

// Key 40 steps down and key 38 steps up, so two downs take 10 to 8 and one up brings it to 9.
TEST_F(MorvexEditing, AtABoundTheUpDownReturnsToZeroAndTheValueStays) {
    make({"a:0:10:1"}, "seta a 10\r\n");
    select(1);
    up();
    up();
    EXPECT_EQ(value(1), "10.000");
    EXPECT_EQ(form->tuning.MorvexUpDown.position(), 0);
    form->tuning.MorvexValueKeyDown(40);
    form->tuning.MorvexValueKeyDown(40);
    EXPECT_EQ(value(1), "8.000");
    form->tuning.MorvexValueKeyDown(38);
    EXPECT_EQ(value(1), "9.000");
}

// For b the value 3 makes one and a half steps of 2, cut to position 1, which stands for 2. Coming
// from a, at position 0, the bar moves and writes that 2 back. Coming from c, already at position
// 1, it does not move, and 3 stays.
TEST_F(MorvexEditing, SelectingACvarPutsItsValueOnTheGridOnlyWhenTheTrackBarMoves) {
    // b lies one and a half steps above its minimum: position 1.
    make({"a:0:10:1", "b:0:10:2", "c:0:10:1"}, "seta a 0\r\nseta b 3\r\nseta c 1\r\n");
    select(1);
    select(2); // from position 0
    EXPECT_EQ(value(2), "2.000");

    make({"a:0:10:1", "b:0:10:2", "c:0:10:1"}, "seta a 0\r\nseta b 3\r\nseta c 1\r\n");
    select(3);
    select(2); // from position 1
    EXPECT_EQ(value(2), "3.000");
    EXPECT_EQ(form->tuning.MorvexValue.text(), "3.000");
}

// The bar goes from position 4 for a to 0 for b, the lowest there is, and that move writes b's
// minimum. Row 1 must keep its 4, so the new row has to be the selected one by then.
TEST_F(MorvexEditing, AValueBelowTheMinimumComesUpToItWhenTheTrackBarMoves) {
    make({"a:0:10:1", "b:5:10:1"}, "seta a 4\r\nseta b 2\r\n");
    select(1);
    select(2);
    EXPECT_EQ(form->tuning.MorvexTrackBar.position(), 0);
    EXPECT_EQ(value(2), "5.000");
    EXPECT_EQ(value(1), "4.000");
}

// If the position were set while the maximum was still 3, 50 would be cut to 3.
TEST_F(MorvexEditing, ALargerRangeIsOpenedBeforeThePositionIsSet) {
    make({"small:0:3:1", "large:0:100:1"}, "seta small 3\r\nseta large 50\r\n");
    select(1);
    select(2);
    EXPECT_EQ(form->tuning.MorvexTrackBar.maximum(), 100);
    EXPECT_EQ(form->tuning.MorvexTrackBar.position(), 50);
    EXPECT_EQ(value(2), "50.000");
    select(1);
    EXPECT_EQ(form->tuning.MorvexTrackBar.maximum(), 3);
    EXPECT_EQ(form->tuning.MorvexTrackBar.position(), 3);
}

// Position 5 is five steps of 0.25 above -1, which is 0.25. The range has eight steps, so a move
// to 99 stops at position 8, the maximum of 1.
TEST_F(MorvexEditing, TheTrackBarWritesItsValueIntoTheSelectedRow) {
    make({"a:-1:1:0.25"}, "");
    select(1);
    form->tuning.MorvexTrackBar.userMove(5);
    EXPECT_EQ(value(1), "0.250");
    EXPECT_EQ(form->tuning.MorvexValue.text(), "0.250");
    form->tuning.MorvexTrackBar.userMove(99);
    EXPECT_EQ(value(1), "1.000");
}

// Key 65 does not step, yet it takes the value through the field again. The value is above a
// thousand, so the text shown with its comma has to survive that.
TEST_F(MorvexEditing, AnyKeyRewritesTheValueAndResetsTheUpDown) {
    make({"a:0:5000:1"}, "seta a 1234.5\r\n");
    select(1);
    up();
    EXPECT_EQ(form->tuning.MorvexUpDown.position(), 1);
    form->tuning.MorvexValueKeyDown(65);
    EXPECT_EQ(form->tuning.MorvexUpDown.position(), 0);
    EXPECT_EQ(value(1), "1,235.000");
}

// The catalogue holds a backslash and an n, which turn into line breaks; one at the end leaves an
// empty last line. A cvar without a description shows "not found".
TEST_F(MorvexEditing, TheDescriptionShowsInLines) {
    make({"a:0:1:1:first\\nsecond\\n", "b:0:1:1"}, "seta a 0\r\nseta b 1\r\n");
    select(1);
    EXPECT_EQ(form->tuning.MorvexCvarInfo.lines(), QStringList({"first", "second", ""}));
    select(2);
    EXPECT_EQ(form->tuning.MorvexCvarInfo.lines(), QStringList({"not found"}));
}

// The arrows already work on the first cvar, taking 4 to 5. A track bar move reaches the value
// field but must not be written into row 0, which holds the column titles.
TEST_F(MorvexEditing, BeforeTheFirstSelectionTheTitleRowNeverChanges) {
    make({"a:0:10:1"}, "seta a 4\r\n");
    up();
    EXPECT_EQ(value(1), "5.000");
    form->tuning.MorvexTrackBar.userMove(9);
    EXPECT_EQ(form->tuning.MorvexCvarTable.value(0), "Value");
    EXPECT_EQ(form->tuning.MorvexCvarTable.key(0), "Cvar");
    EXPECT_EQ(form->tuning.MorvexValue.text(), "9.000");
}

} // namespace

// Editing the selected cvar's value on the tuning page: the table selection, the up-down, the
// arrow keys in the value field and the track bar, kept in step with each other.
#include "app/TuningPage.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/Thousandths.h"

namespace {

constexpr int upKey = 38;
constexpr int downKey = 40;

} // namespace

void TuningPage::MorvexCvarTableSelectCell(int /*column*/, int row, bool& /*canSelect*/) {
    SelectedCvar.row = row;
    const CvarCatalogue cvars = catalogue().held();
    const QString& cvar = MorvexCvarTable.key(row);
    selectedDescription = cvars.description(cvar);
    showDescription();
    SelectedCvar.minimum = cvars.minimum(cvar, valueFormat);
    SelectedCvar.maximum = cvars.maximum(cvar, valueFormat);
    SelectedCvar.step = cvars.step(cvar, valueFormat);
    SelectedCvar.value = TextToThousandths(MorvexCvarTable.value(row), valueFormat);
    MorvexUpDown.setPosition(0);
    MorvexValue.setText(MorvexCvarTable.value(row));
    // Either setting may move the track bar, whose handler then writes row: SelectedCvar.row is
    // already row while the table's current row is still the old one.
    const TrackBarPlacement placement = placeTrackBar(SelectedCvar, MorvexTrackBar.maximum());
    if (placement.maximumFirst) {
        MorvexTrackBar.setMaximum(placement.maximum);
        MorvexTrackBar.setPosition(placement.position);
    } else {
        MorvexTrackBar.setPosition(placement.position);
        MorvexTrackBar.setMaximum(placement.maximum);
    }
}

void TuningPage::showSteppedValue() {
    const QString text = ThousandthsToText(SelectedCvar.value, valueFormat);
    MorvexValue.setText(text);
    setEditedValue(MorvexCvarTable.currentRow(), text);
    MorvexTrackBar.setPosition(
        stepPosition(SelectedCvar.value, SelectedCvar.minimum, SelectedCvar.step));
}

void TuningPage::MorvexUpDownClick(UpDown::Arrow button) {
    SelectedCvar.value =
        TextToThousandths(MorvexCvarTable.value(MorvexCvarTable.currentRow()), valueFormat);
    const SteppedValue stepped =
        stepValue(SelectedCvar, SelectedCvar.value,
                  button == UpDown::Arrow::Next ? StepDirection::Up : StepDirection::Down);
    if (stepped.atBound)
        MorvexUpDown.setPosition(0);
    SelectedCvar.value = stepped.value;
    showSteppedValue();
}

void TuningPage::MorvexValueKeyDown(int key) {
    SelectedCvar.value =
        TextToThousandths(MorvexCvarTable.value(MorvexCvarTable.currentRow()), valueFormat);
    MorvexUpDown.setPosition(0);
    if (key == upKey || key == downKey)
        SelectedCvar.value = stepValue(SelectedCvar, SelectedCvar.value,
                                       key == upKey ? StepDirection::Up : StepDirection::Down)
                                 .value;
    showSteppedValue();
}

void TuningPage::MorvexTrackBarChange() {
    SelectedCvar.value =
        valueAtPosition(MorvexTrackBar.position(), SelectedCvar.minimum, SelectedCvar.step);
    const QString text = ThousandthsToText(SelectedCvar.value, valueFormat);
    MorvexValue.setText(text);
    // Before the first selection no cvar is being edited, and the title row never changes.
    if (SelectedCvar.row > 0)
        setEditedValue(SelectedCvar.row, text);
}

void TuningPage::setEditedValue(int row, const QString& text) {
    if (MorvexCvarTable.value(row) == text)
        return;
    MorvexCvarTable.setValue(row, text);
    MorvexCvarTable.setPlaceholder(row, false);
    if (row == SelectedCvar.row)
        showDescription();
}

void TuningPage::showDescription() {
    if (SelectedCvar.row == 0)
        return;
    QStringList lines = selectedDescription;
    if (MorvexCvarTable.isPlaceholder(SelectedCvar.row))
        lines << QString() << QStringLiteral("Not set in %1:").arg(CvarConfigFileName)
              << QStringLiteral("the game keeps its own value.")
              << QStringLiteral("Save writes it once you change it.");
    MorvexCvarInfo.setLines(lines);
}

// The tuning page's rows: set up from the catalogue, filled from a mod's cvar config, saved back
// into it; and the editing of the selected cvar's value: the table selection, the up-down, the
// arrow keys in the value field and the track bar, kept in step with each other.
#include "app/TuningPage.h"

#include "base/FileKind.h"
#include "base/PathIn.h"
#include "files/TextFile.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigReading.h"
#include "tuning/CvarConfigWriting.h"
#include "tuning/Thousandths.h"

#include <QDir>

namespace {

const QString attention = QStringLiteral("Attention!!!");
const QString pageUnavailable = QStringLiteral("Morvex page will be unavailable!");

// Where a player may keep a config he links into a mod's folder: the game folder and the folders
// the engines keep the player's own files in (ioquake3 up to 1.36 and Quake3e, ioquake3 since its
// move to the XDG folders, OpenArena as Debian starts it). Anywhere else, a link is more likely
// planted by an unpacked archive than made by him.
QStringList configLinkFolders(const QString& gameFolder) {
    const QString home = QDir::homePath();
    const QString data = qEnvironmentVariable("XDG_DATA_HOME", pathIn(home, u".local/share"));
    return {gameFolder, pathIn(home, u".q3a"), pathIn(data, u"Quake3"),
            pathIn(home, u".openarena")};
}

constexpr int upKey = 38;
constexpr int downKey = 40;

} // namespace

TuningPage::TuningPage(const QString& programFolder, Dialogs& dialogs, const QLocale& locale)
    : ProgramFolder(programFolder), dialogs(dialogs), valueFormat(ValueTextFormat::of(locale)) {
    MorvexCvarTable.onSelectCell = [this](int column, int row, bool& canSelect) {
        MorvexCvarTableSelectCell(column, row, canSelect);
    };
    MorvexTrackBar.onChange = [this] { MorvexTrackBarChange(); };
}

CvarCatalogue TuningPage::catalogue() const {
    return CvarCatalogue(pathIn(ProgramFolder, CvarCatalogueFileName));
}

QString TuningPage::modFolderPath(const std::optional<QString>& modFolder) const {
    return modFolder ? pathIn(ProgramFolder, *modFolder) : QString();
}

QString TuningPage::cvarConfigPath(const std::optional<QString>& modFolder) const {
    const QString folder = modFolderPath(modFolder);
    return folder.isEmpty() ? folder : pathIn(folder, CvarConfigFileName);
}

void TuningPage::setUp(const std::optional<QString>& modFolder) {
    const CvarCatalogue cvars = catalogue();
    if (!cvars.exists()) {
        dialogs.showMessage(QStringLiteral("File cvarlist.ini not found!\n") + pageUnavailable,
                            attention);
        MorvexPage.setEnabled(false);
        MorvexCvarInfo.setLines({QStringLiteral("This page needs the cvar"),
                                 QStringLiteral("catalogue cvarlist.ini beside"),
                                 QStringLiteral("the program.")});
        return;
    }
    // Read past its limit it would seem to name no cvar at all; the player is told the real reason.
    if (const std::optional<qint64> size = cvars.sizePastTheLimit()) {
        dialogs.showMessage(
            QStringLiteral("File cvarlist.ini is too large: \"%1\" is %2 bytes, more than the %3 "
                           "it may hold.\n")
                    .arg(pathIn(ProgramFolder, CvarCatalogueFileName), TextFile::byteCount(*size),
                         TextFile::byteCount(TextFile::defaultLimit)) +
                pageUnavailable,
            attention);
        MorvexPage.setEnabled(false);
        MorvexCvarInfo.setLines({QStringLiteral("The cvar catalogue"),
                                 QStringLiteral("cvarlist.ini is too large"),
                                 QStringLiteral("to be read.")});
        return;
    }
    bool first = true;
    const QList<RefusedEntry> refused =
        cvars.readEntries(valueFormat, [&](const CatalogueEntry& entry) {
            SelectedCvar.minimum = entry.minimum;
            SelectedCvar.maximum = entry.maximum;
            SelectedCvar.step = entry.step;
            if (first) {
                MorvexCvarTable.setKey(1, entry.name);
                MorvexCvarTable.setValue(1, {});
                first = false;
            } else {
                MorvexCvarTable.appendRow(entry.name, {});
            }
        });
    if (!refused.isEmpty())
        dialogs.showMessage(refusedEntriesReport(refused, valueFormat), attention);
    if (MorvexCvarTable.key(1).isEmpty()) {
        dialogs.showMessage(QStringLiteral("The correct cvars were not found!\n") + pageUnavailable,
                            attention);
        MorvexPage.setEnabled(false);
        MorvexCvarInfo.setLines({QStringLiteral("cvarlist.ini names no cvar"),
                                 QStringLiteral("with a valid min, max and inc.")});
    }
    // Without a mod there is no config to read, but the values still start at their minima.
    LoadCvarConfig(cvarConfigPath(modFolder), true);
}

void TuningPage::LoadCvarConfig(const QString& path, bool reset) {
    if (MorvexCvarTable.key(1).isEmpty())
        return;
    const int rows = MorvexCvarTable.rowCount();
    if (reset) {
        const CvarCatalogue cvars = catalogue().held();
        for (int row = 1; row < rows; ++row) {
            MorvexCvarTable.setValue(
                row, ThousandthsToText(cvars.minimum(MorvexCvarTable.key(row), valueFormat),
                                       valueFormat));
            MorvexCvarTable.setPlaceholder(row, true);
        }
    }
    if (!path.isEmpty()) {
        QStringList names;
        for (int row = 1; row < rows; ++row)
            names.append(MorvexCvarTable.key(row));
        QList<std::optional<QString>> values;
        // A config the game would not run sets nothing, and the rest of the handler (a mod's
        // pick, the other files chosen to load) goes on.
        try {
            values = readCvarConfig(path, names, valueFormat);
        } catch (const TextFile::TooLargeError& e) {
            dialogs.showMessage(QStringLiteral("The cvar config \"%1\" is %2.\nIts values are not "
                                               "shown.")
                                    .arg(path, pastTheGamesConfigLimit(e.sizeText())),
                                attention);
        }
        for (int row = 1; row <= values.size(); ++row) {
            if (const std::optional<QString>& value = values.at(row - 1)) {
                MorvexCvarTable.setValue(row, *value);
                MorvexCvarTable.setPlaceholder(row, false);
            }
        }
    }
    // What a Save said of the values before no longer holds.
    if (SelectedCvar.row == 0)
        MorvexCvarInfo.setLines({});
    else
        showDescription();
    const QString& shown = MorvexCvarTable.value(MorvexCvarTable.currentRow());
    MorvexValue.setText(shown);
    SelectedCvar.value = TextToThousandths(shown, valueFormat);
    MorvexTrackBar.setPosition(
        stepPosition(SelectedCvar.value, SelectedCvar.minimum, SelectedCvar.step));
}

void TuningPage::MorvexLoadButtonClick(const std::optional<QString>& modFolder) {
    const QString folder = modFolderPath(modFolder);
    Dialogs::OpenFiles request;
    request.filter = MorvexOpenDialog.filter;
    request.defaultExtension = MorvexOpenDialog.defaultExtension;
    request.multiSelect = MorvexOpenDialog.multiSelect;
    // The mod's folder; the program's own when no mod is listed.
    request.initialFolder = QDir::cleanPath(folder.isEmpty() ? ProgramFolder : folder);
    const std::optional<QStringList> chosen = dialogs.chooseFiles(request);
    if (!chosen)
        return;
    for (const QString& file : *chosen)
        LoadCvarConfig(file, false);
}

QString TuningPage::cvarConfigName(const std::optional<QString>& modFolder) {
    return modFolder ? pathIn(*modFolder, CvarConfigFileName) : CvarConfigFileName;
}

void TuningPage::MorvexSaveButtonClick(const std::optional<QString>& modFolder,
                                       const QStringList& checkedConfigs) {
    const QString path = cvarConfigPath(modFolder);
    if (path.isEmpty()) {
        dialogs.showMessage(
            QStringLiteral("No mod is selected!\nThe cvars can only be saved into a mod's folder!"),
            attention);
        return;
    }
    // A value the file does not set and the player did not change is no choice of his: the game
    // keeps its own.
    CvarRows rows;
    for (int row = 1; row < MorvexCvarTable.rowCount(); ++row)
        rows.append({MorvexCvarTable.key(row),
                     MorvexCvarTable.isPlaceholder(row) ? QString() : MorvexCvarTable.value(row)});
    const bool existed = fileKind(path) != FileKind::Missing;
    const int values = saveCvarConfig(path, rows, valueFormat, configLinkFolders(ProgramFolder));
    if (!existed && values > 0 && onConfigCreated)
        onConfigCreated(CvarConfigFileName);
    // Told on the page, where the player is looking, rather than in a box to click away.
    if (values == 0) {
        MorvexCvarInfo.setLines({QStringLiteral("Nothing saved: no value here"),
                                 QStringLiteral("is set in %1").arg(cvarConfigName(modFolder)),
                                 QStringLiteral("or changed on this page.")});
        return;
    }
    QStringList status = {values == 1 ? QStringLiteral("Saved 1 value into")
                                      : QStringLiteral("Saved %1 values into").arg(values),
                          cvarConfigName(modFolder) + u'.'};
    if (!checkedConfigs.contains(CvarConfigFileName))
        status << QStringLiteral("The game runs it only when it")
               << QStringLiteral("is checked on Game Mods.");
    MorvexCvarInfo.setLines(status);
}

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

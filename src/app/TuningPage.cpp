// The tuning page's rows: set up from the catalogue, filled from a mod's cvar config, saved back
// into it.
#include "app/TuningPage.h"

#include "app/ModsPage.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigReading.h"
#include "tuning/CvarConfigWriting.h"
#include "tuning/Thousandths.h"

#include <QDir>

namespace {

const QString attention = QStringLiteral("Attention!!!");
const QString pageUnavailable = QStringLiteral("Morvex page will be unavailable!");

} // namespace

TuningPage::TuningPage(const QString& programFolder, Dialogs& dialogs, const QLocale& locale,
                       const ModsPage& mods)
    : ProgramFolder(programFolder), dialogs(dialogs), mods(mods),
      valueFormat(ValueTextFormat::of(locale)) {
    MorvexCvarTable.onSelectCell = [this](int column, int row, bool& canSelect) {
        MorvexCvarTableSelectCell(column, row, canSelect);
    };
    MorvexTrackBar.onChange = [this] { MorvexTrackBarChange(); };
}

CvarCatalogue TuningPage::catalogue() const {
    return CvarCatalogue(ProgramFolder + CvarCatalogueFileName);
}

QString TuningPage::modFolderPath() const {
    const std::optional<QString> folder = mods.selectedFolder();
    return folder ? ProgramFolder + *folder : QString();
}

QString TuningPage::cvarConfigPath() const {
    const QString folder = modFolderPath();
    return folder.isEmpty() ? folder : folder + u'/' + CvarConfigFileName;
}

void TuningPage::setUp() {
    const CvarCatalogue cvars = catalogue();
    if (!cvars.exists()) {
        dialogs.showMessage(QStringLiteral("File cvarlist.ini not found!\n") + pageUnavailable,
                            attention);
        MorvexPage.setEnabled(false);
        MorvexStatus.setText(
            QStringLiteral("This page needs the cvar catalogue cvarlist.ini beside the program."));
        return;
    }
    bool first = true;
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
    if (MorvexCvarTable.key(1).isEmpty()) {
        dialogs.showMessage(QStringLiteral("The correct cvars were not found!\n") + pageUnavailable,
                            attention);
        MorvexPage.setEnabled(false);
        MorvexStatus.setText(QStringLiteral(
            "cvarlist.ini names no cvar with a valid min, max and inc for this page."));
    }
    // Without a mod there is no config to read, but the values still start at their minima.
    LoadCvarConfig(cvarConfigPath(), true);
}

void TuningPage::LoadCvarConfig(const QString& path, bool reset) {
    if (MorvexCvarTable.key(1).isEmpty())
        return;
    MorvexStatus.setText({});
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
        const QList<std::optional<QString>> values = readCvarConfig(path, names, valueFormat);
        for (int row = 1; row < rows; ++row) {
            if (const std::optional<QString>& value = values.at(row - 1)) {
                MorvexCvarTable.setValue(row, *value);
                MorvexCvarTable.setPlaceholder(row, false);
            }
        }
    }
    if (SelectedCvar.row > 0)
        showDescription();
    const QString& shown = MorvexCvarTable.value(MorvexCvarTable.currentRow());
    MorvexValue.setText(shown);
    SelectedCvar.value = TextToThousandths(shown, valueFormat);
    MorvexTrackBar.setPosition(
        stepPosition(SelectedCvar.value, SelectedCvar.minimum, SelectedCvar.step));
}

void TuningPage::MorvexLoadButtonClick() {
    const QString modFolder = modFolderPath();
    Dialogs::OpenFiles request;
    request.filter = MorvexOpenDialog.filter;
    request.defaultExtension = MorvexOpenDialog.defaultExtension;
    request.multiSelect = MorvexOpenDialog.multiSelect;
    // The mod's folder; the program's own when no mod is listed.
    request.initialFolder = QDir::cleanPath(modFolder.isEmpty() ? ProgramFolder : modFolder);
    const std::optional<QStringList> chosen = dialogs.chooseFiles(request);
    if (!chosen)
        return;
    for (const QString& file : *chosen)
        LoadCvarConfig(file, false);
}

QString TuningPage::cvarConfigName() const {
    const std::optional<QString> folder = mods.selectedFolder();
    return folder ? *folder + u'/' + CvarConfigFileName : CvarConfigFileName;
}

void TuningPage::MorvexSaveButtonClick() {
    const QString path = cvarConfigPath();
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
    const int values = saveCvarConfig(path, rows, valueFormat);
    if (values == 0) {
        MorvexStatus.setText(QStringLiteral("Nothing saved: no value here is set in %1 or changed.")
                                 .arg(cvarConfigName()));
        return;
    }
    QString status = values == 1 ? QStringLiteral("1 value saved into %1.").arg(cvarConfigName())
                                 : QStringLiteral("%1 values saved into %2.")
                                       .arg(QString::number(values), cvarConfigName());
    if (!mods.checkedConfigs().contains(CvarConfigFileName))
        status += QStringLiteral(" The game runs it only when it is checked on Game Mods.");
    MorvexStatus.setText(status);
}

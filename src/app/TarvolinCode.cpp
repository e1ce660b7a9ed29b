/*
 * Fills the main window's state from the game folder and takes it through start-up. The
 * constructor lists the mods and executables, and FormCreate then restores the stored settings
 * over those lists. What the scan could not read is kept until FormShow, when a window is there to
 * tell it.
 */
#include "app/TarvolinCode.h"

#include "app/ErrorReport.h"
#include "base/Error.h"
#include "discovery/GameScan.h"

#include <QFileInfo>

namespace {

// "/opt/game/tool" gives "/opt/game/"; a program in the root already gives "/", which must not
// become "//".
QString folderOf(const QString& programPath) {
    const QString folder = QFileInfo(programPath).absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

TMForm::TMForm(const GameLocation& location, Dialogs& dialogs, const QLocale& locale)
    : ProgramFolder(folderOf(location.programPath)), WorkingFolder(location.workingFolder),
      ProgramName(QFileInfo(location.programPath).fileName()), dialogs(dialogs), collation(locale),
      historyOrder(locale), valueFormat(ValueTextFormat::of(locale)) {
    historyOrder.setCaseSensitivity(Qt::CaseSensitive);
    MapBox.setPinnedFirst(MapListPlaceholder);
    resetMapBox();

    ModFolders.clear();
    ProfileRecords.clear();
    const GameScan::Mods scan = GameScan::scanMods(WorkingFolder, ProgramFolder);
    unreadableDescriptions = scan.unreadableDescriptions;
    QStringList names;
    // Both lists grow in the same pass, so an index in ModList also finds the mod's folder in
    // ModFolders.
    for (const GameScan::Mod& mod : scan.mods) {
        names.append(mod.displayName);
        ModFolders.append(mod.folder);
    }
    ModList.addAll(names);
    ExecutableBox.addAll(GameScan::scanExecutables(WorkingFolder, ProgramName));

    // The handlers hold this, so the form must stay at its address; its copying is deleted.
    MorvexCvarTable.onSelectCell = [this](int column, int row, bool& canSelect) {
        MorvexCvarTableSelectCell(column, row, canSelect);
    };
    MorvexTrackBar.onChange = [this] { MorvexTrackBarChange(); };
}

void TMForm::FormCreate() {
    RestoreSettings();
    setUpMorvexPage();
}

void TMForm::FormShow() {
    if (shown)
        return;
    // Set before anything is told, so that a call that ends in the throw below counts too.
    shown = true;
    // Started from elsewhere (a desktop menu starts programs in the home folder) the window would
    // stand empty without a word.
    if (ModList.count() == 0 && ExecutableBox.count() == 0)
        dialogs.showMessage(
            QStringLiteral("No mod and no game executable were found in \"%1\".\nTarvolin lists "
                           "the mods and game executables of the folder it is started from, so "
                           "start it from the game folder.")
                .arg(WorkingFolder),
            ErrorReport::caption);
    // Comes last because the throw leaves the function; the caller reports it.
    if (!unreadableDescriptions.isEmpty())
        throw Error(GameScan::unreadableDescriptionsReport(unreadableDescriptions));
}

#include "app/TarvolinCode.h"

#include "discovery/GameScan.h"

#include <QFileInfo>

namespace {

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
    const QList<GameScan::Mod> mods = GameScan::scanMods(WorkingFolder, ProgramFolder);
    QStringList names;
    for (const GameScan::Mod& mod : mods) {
        names.append(mod.displayName);
        ModFolders.append(mod.folder);
    }
    ModList.addAll(names);
    ExecutableBox.addAll(GameScan::scanExecutables(WorkingFolder, ProgramName));

    MorvexCvarTable.onSelectCell = [this](int column, int row, bool& canSelect) {
        MorvexCvarTableSelectCell(column, row, canSelect);
    };
    MorvexTrackBar.onChange = [this] { MorvexTrackBarChange(); };
}

void TMForm::FormCreate() {
    RestoreSettings();
    setUpMorvexPage();
}

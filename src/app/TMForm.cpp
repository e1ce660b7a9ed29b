#include "app/TMForm.h"

#include "app/ErrorReport.h"
#include "base/Error.h"
#include "discovery/GameScan.h"

#include <QFileInfo>

namespace {

QString folderOf(const QString& programPath) {
    const QString folder = QFileInfo(programPath).absolutePath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

TMForm::TMForm(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
               const QLocale& locale)
    : ProgramFolder(folderOf(location.programPath)), WorkingFolder(location.workingFolder),
      ProgramName(QFileInfo(location.programPath).fileName()), dialogs(dialogs), starter(starter),
      collation(locale), historyOrder(locale),
      mods(WorkingFolder, ProgramFolder, location.cacheFolder, &collation, tuning, programOptions),
      gameOptions(&collation), tuning(ProgramFolder, dialogs, locale, mods),
      programOptions(ProgramFolder, dialogs, mods, gameOptions) {
    historyOrder.setCaseSensitivity(Qt::CaseSensitive);
    // A cvar config that Save makes is one the player can now check.
    tuning.onConfigCreated = [this](const QString& name) { mods.showNewConfig(name); };

    const GameScan::Mods scan = GameScan::scanMods(WorkingFolder, ProgramFolder);
    unreadableDescriptions = scan.unreadableDescriptions;
    undecodableFolders = scan.undecodableFolders;
    QStringList names;
    QStringList folders;
    for (const GameScan::Mod& mod : scan.mods) {
        names.append(mod.displayName);
        folders.append(mod.folder);
    }
    mods.listMods(names, folders);
    gameOptions.ExecutableBox.addAll(GameScan::scanExecutables(WorkingFolder, ProgramName));
}

void TMForm::FormCreate() {
    RestoreSettings();
    tuning.setUp();
}

void TMForm::FormShow() {
    if (shown)
        return;
    shown = true;
    // Started from elsewhere (a desktop menu starts programs in the home folder) the window would
    // stand empty without a word.
    if (mods.ModList.count() == 0 && gameOptions.ExecutableBox.count() == 0)
        dialogs.showMessage(
            QStringLiteral("No mod and no game executable were found in \"%1\".\nTarvolin lists "
                           "the mods and game executables of the folder it is started from, so "
                           "start it from the game folder.")
                .arg(WorkingFolder),
            ErrorReport::caption);
    QStringList reports;
    if (!unreadableDescriptions.isEmpty())
        reports.append(GameScan::unreadableDescriptionsReport(unreadableDescriptions));
    if (!undecodableFolders.isEmpty())
        reports.append(GameScan::undecodableFoldersReport(undecodableFolders));
    if (!reports.isEmpty())
        throw Error(reports.join(u'\n'));
}

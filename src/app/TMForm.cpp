#include "app/TMForm.h"

#include "app/ErrorReport.h"
#include "base/Error.h"
#include "base/PathIn.h"
#include "files/TextFile.h"
#include "gamefiles/BaseGame.h"
#include "gamefiles/GameScan.h"
#include "launch/EngineOutcome.h"
#include "launch/StartTip.h"
#include "settings/SettingsFile.h"

#include <QFileInfo>

TMForm::TMForm(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
               const QLocale& locale)
    : TMForm(location, dialogs, starter, locale, [&] { return GameFolderScan::of(location); }) {}

TMForm::TMForm(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
               const QLocale& locale, const std::function<GameFolderScan()>& scan)
    : location(location), ProgramFolder(location.programFolder()),
      WorkingFolder(location.workingFolder),
      ProgramName(QFileInfo(location.programPath).fileName()), dialogs(dialogs), starter(starter),
      collation(locale), mods(WorkingFolder, &collation),
      maps(WorkingFolder, ProgramFolder, location.cacheFolder, &collation), gameOptions(&collation),
      tuning(ProgramFolder, dialogs, locale), profiles(ProgramFolder, dialogs),
      programOptions(ProgramFolder), start(this->location, mods, maps, gameOptions, baseGame),
      remembered(ProgramFolder, locale, mods, maps, gameOptions, baseGame, profiles) {
    // Another mod picked: its maps are not listed yet, the tuning page shows its values, and the
    // choices are no stored profile.
    mods.onModPicked = [this] {
        maps.forgetMaps();
        tuning.loadModConfig(mods.selectedFolder());
        profiles.switchToCustom();
    };
    mods.onConfigsChecked = [this] { profiles.switchToCustom(); };
    // Another base game: other maps under the mod's, and it heads the mods.
    baseGame.onPicked = [this] {
        applyBaseGame();
        maps.forgetMaps();
    };
    remembered.onBaseGameRestored = [this] { applyBaseGame(); };
    // A cvar config that Save makes is one the player can now check.
    tuning.onConfigCreated = [this](const QString& name) { mods.showNewConfig(name); };
    programOptions.onHistoryErased = [this] {
        gameOptions.CommandLine.setText({});
        gameOptions.CommandLine.items.clear();
    };

    const GameFolderScan found = scan();
    unreadableDescriptions = found.mods.unreadableDescriptions;
    undecodableFolders = found.mods.undecodableFolders;
    mods.listMods(found.mods.mods);
    const QStringList archiveFolders = mods.folders();
    baseGame.list(archiveFolders, BaseGame::defaultFor(WorkingFolder, archiveFolders));
    applyBaseGame();
    gameOptions.ExecutableBox.addAll(found.executables);
}

void TMForm::GetButtonClick() {
    // The engine selected now decides where the game looks: its home folder and its order.
    maps.setEngineSearch(start.homeFolder(), start.selectedEngine().family);
    maps.GetButtonClick(mods.selectedFolder());
}

void TMForm::CreateButtonClick() {
    profiles.CreateButtonClick(gameSelection());
}

void TMForm::ProfilesBoxChange() {
    if (const std::optional<ProfileRecord::Choice> choice =
            profiles.ProfilesBoxChange(gameSelection()))
        selectGame(choice->executable, choice->mod, choice->configs);
}

void TMForm::MorvexLoadButtonClick() {
    tuning.MorvexLoadButtonClick(mods.selectedFolder());
}

void TMForm::MorvexSaveButtonClick() {
    tuning.MorvexSaveButtonClick(mods.selectedFolder(), mods.checkedConfigs());
}

void TMForm::applyBaseGame() {
    mods.showBaseGameFirst(baseGame.folder());
    maps.setBaseGame(baseGame.folder());
}

GameSelection TMForm::gameSelection() const {
    return GameSelection::of(mods, gameOptions);
}

void TMForm::selectGame(int executable, int mod, const QString& configs) {
    gameOptions.ExecutableBox.setItemIndex(executable);
    if (mods.ModList.count() == 0) {
        mods.ConfigsListBox.clear();
        return;
    }
    mods.ModList.setItemIndex(mod);
    mods.ListModConfigs();
    for (int i = 0; i < mods.ConfigsListBox.count(); ++i)
        mods.ConfigsListBox.setChecked(i,
                                       ProfileRecord::holds(configs, mods.ConfigsListBox.item(i)));
}

void TMForm::RestoreSettings() {
    remembered.restore();
}

void TMForm::SaveSettings() {
    remembered.store();
    closing = true;
}

void TMForm::FormCreate() {
    RestoreSettings();
    tuning.setUp(mods.selectedFolder());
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
    if (const QString vanished = baseGame.vanishedReport(WorkingFolder); !vanished.isEmpty())
        reports.append(vanished);
    // Read past its limit the settings file would seem empty; it is never written over then.
    const QString settings = pathIn(ProgramFolder, SettingsFile::fileName);
    if (const std::optional<qint64> size = TextFile::sizePast(settings))
        reports.append(QStringLiteral("The settings file \"%1\" is %2 bytes, more than the %3 it "
                                      "may hold: the choices, profiles and history in it are not "
                                      "read, and nothing is saved over it. Make it smaller or "
                                      "move it away to save them again.")
                           .arg(settings, TextFile::byteCount(*size),
                                TextFile::byteCount(TextFile::defaultLimit)));
    if (!reports.isEmpty())
        throw Error(reports.join(u'\n'));
}

int TMForm::startedEngineDescriptor() const {
    return closing && startedEngine.watch ? startedEngine.watch->descriptor() : -1;
}

std::optional<QString> TMForm::engineEnded() {
    if (!startedEngine.watch)
        return std::nullopt;
    const EngineOutcome outcome = readEngineOutcome(
        startedEngine.watch->waitFor(std::chrono::milliseconds(0)), startedEngine);
    if (outcome.state != EngineOutcome::State::Failed)
        return std::nullopt;
    startedEngine = {};
    // The choices were saved at Start; the player mends what the report says and starts again.
    closing = false;
    return engineFailureReport(outcome, QFileInfo(startedProgram).fileName());
}

void TMForm::stopWatchingEngine() {
    startedEngine = {};
}

void TMForm::StartButtonClick() {
    // Nothing started must not look like success: the window stays open to choose again. The
    // choices are saved all the same, as they are after a start.
    std::optional<Error> startFailure;
    try {
        const StartPlan plan = start.plan();
        // The engine drops without a word what passes its limits, the map command first.
        if (const std::optional<QString> loss = engineLossQuestion(plan);
            loss &&
            !dialogs.askToProceed(*loss, ErrorReport::caption, StartAnywayButton, CancelButton))
            return;
        // The last start's watch goes first: nothing of it is wanted once another engine runs.
        startedEngine = {};
        startedEngine = performStart(plan, starter);
        startedProgram = plan.program;
    } catch (const Error& e) {
        startFailure = e;
    }
    if (!startFailure) {
        SaveSettings();
        return;
    }
    try {
        remembered.store();
    } catch (const Error& saveFailure) {
        throw Error(ErrorReport::text(startFailure->message()) + u'\n' + saveFailure.message());
    }
    throw *startFailure;
}

// The Start button: the start the current choices make, shown beforehand and carried out on a
// click.
#include "app/GameStart.h"

#include "base/Error.h"
#include "gamefiles/BaseGame.h"
#include "gamefiles/HomeFolder.h"
#include "launch/CommandLineSplit.h"
#include "launch/EngineCommands.h"
#include "launch/ParameterText.h"
#include "launch/ShellWords.h"
#include "launch/StartPlan.h"
#include "launch/StartTip.h"
#include "launch/StartupCvars.h"
#include "mapnames/MapName.h"

#include <optional>

namespace {

// Such a name stays listed, so the player sees it, but no start could hand it to the game whole:
// the game would load another mod or execute another file than the one checked.
void refuseNamesTheGameCannotTake(const ParameterInputs& inputs) {
    const auto refuseUnpassable = [](const QString& what, const QString& name) {
        if (const std::optional<QString> why = whyNotPassable(name))
            throw Error(QStringLiteral("Cannot start the game. The %1 \"%2\" holds %3, which "
                                       "cannot be passed to the game; rename it to use it")
                            .arg(what, name, *why));
    };
    if (inputs.baseGame)
        refuseUnpassable(QStringLiteral("base game folder"), *inputs.baseGame);
    if (inputs.modFolder)
        refuseUnpassable(QStringLiteral("mod folder"), *inputs.modFolder);
    for (const QString& config : inputs.checkedConfigs)
        refuseUnpassable(QStringLiteral("config"), config);
}

} // namespace

StartPlan GameStart::plan() const {
    ParameterInputs inputs;
    // Quake III's own is where every engine looks unasked: naming it would change what a Quake
    // III player's engine receives.
    if (const QString base = baseGame.folder(); base != BaseGame::quake3)
        inputs.baseGame = base;
    if (mods.ModList.count() > 0)
        inputs.modFolder = mods.selectedModFolder();
    inputs.rulesChecked = gameOptions.RulesBox.isChecked();
    inputs.checkedConfigs = mods.checkedConfigs();
    inputs.commandLineText = gameOptions.CommandLine.text();
    if (maps.MapBox.itemIndex() != 0) {
        const QString& name = maps.MapBox.item(maps.MapBox.itemIndex());
        // The list never holds such a name; this keeps one from reaching the game by any road.
        if (!isSafeMapName(name))
            throw Error(
                QStringLiteral("The map name \"%1\" cannot be given to the game").arg(name));
        const QByteArray gameName = maps.gameNameOf(maps.MapBox.itemIndex());
        // Listed all the same, as the player has it; the game would only answer "Can't find map".
        if (mapPathLength(gameName.size()) > longestGamePath)
            throw Error(QStringLiteral("Cannot start the game. The map \"%1\" has too long a name "
                                       "for the game: \"maps/%1.bsp\" takes %2 bytes, and the "
                                       "game reads at most %3 of a path")
                            .arg(name)
                            .arg(mapPathLength(gameName.size()))
                            .arg(longestGamePath));
        inputs.map = ChosenMap{name, false, gameName};
    }
    refuseNamesTheGameCannotTake(inputs);
    if (gameOptions.ExecutableBox.count() == 0)
        throw Error(QStringLiteral("Cannot start the game. No game executable was found in \"%1\"")
                        .arg(location.workingFolder));
    if (gameOptions.ExecutableBox.itemIndex() < 0)
        throw Error(QStringLiteral("Cannot start the game. No game executable is selected"));
    const QString program = location.inWorkingFolder(gameOptions.ExecutableBox.text());
    inputs.engine = engines.of(program).family;
    return planStart(program, location.workingFolder, std::move(inputs));
}

QString GameStart::engineTip(int index) const {
    if (index < 0 || index >= gameOptions.ExecutableBox.count())
        return {};
    const EngineKind engine =
        engines.of(location.inWorkingFolder(gameOptions.ExecutableBox.item(index)));
    const QString home = homeFolderOf(engine);
    if (home.isEmpty())
        return engine.description();
    return engine.description() + QStringLiteral("\nHome folder, searched first: ") + home;
}

EngineKind GameStart::selectedEngine() const {
    if (gameOptions.ExecutableBox.itemIndex() < 0 || gameOptions.ExecutableBox.count() == 0)
        return {};
    return engines.of(location.inWorkingFolder(gameOptions.ExecutableBox.text()));
}

QString GameStart::homeFolder() const {
    return homeFolderOf(selectedEngine());
}

QString GameStart::homeFolderOf(const EngineKind& engine) const {
    const EngineCommandLine typed =
        engineCommands(splitCommandLine(gameOptions.CommandLine.text()));
    HomeFolderRules rules;
    rules.family = engine.family;
    rules.xdgData = engine.xdgData;
    rules.home = qEnvironmentVariable("HOME");
    rules.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    rules.fsHomepath = startupCvar(typed, u"fs_homepath", engine.family);
    rules.comHomepath = startupCvar(typed, u"com_homepath", engine.family);
    return ::homeFolderOf(rules, location.workingFolder);
}

QString GameStart::preview() const {
    try {
        return engineStartTip(plan());
    } catch (const Error& refusal) {
        return refusal.message();
    }
}

QString GameStart::commandLine() const {
    const StartPlan planned = plan();
    return shellCommandLine(planned.program, planned.arguments);
}

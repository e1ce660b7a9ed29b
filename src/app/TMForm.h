#pragma once

#include "app/BaseGameChoice.h"
#include "app/Collation.h"
#include "app/Dialogs.h"
#include "app/GameFolderScan.h"
#include "app/GameLocation.h"
#include "app/GameOptions.h"
#include "app/GameSelection.h"
#include "app/GameStart.h"
#include "app/MapChoice.h"
#include "app/ModsPage.h"
#include "app/Profiles.h"
#include "app/ProgramOptionsPage.h"
#include "app/RememberedChoices.h"
#include "app/TuningPage.h"
#include "app/controls/SimpleControls.h"
#include "launch/ProcessStart.h"
#include "launch/StartPlan.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

// The main window as plain state: the Start button, the page control and one model per page, each
// page with its own controls and handlers. Building it scans the game folder; FormCreate then runs
// once before it is shown.
class TMForm {
public:
    // Throws when the game folder cannot be scanned (a description that cannot be read). Start
    // runs the engine through starter.
    TMForm(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
           const QLocale& locale = QLocale::system());
    // The same with the game folder's scan given by scan, called where the form would read the
    // folder (once its pages are made): it may have been read elsewhere meanwhile.
    TMForm(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
           const QLocale& locale, const std::function<GameFolderScan()>& scan);
    TMForm(const TMForm&) = delete;
    TMForm& operator=(const TMForm&) = delete;

    // The creation event, after the constructor and before the window is first shown.
    void FormCreate();
    // Once the window is first on screen: tells what start-up found wrong without stopping for
    // it, a description that could not be read or a folder holding neither a mod nor an engine.
    // Later calls tell nothing.
    void FormShow();

    // Lists the maps of the base game and of the selected mod.
    void GetButtonClick();
    // Stores the choices now under the name typed for the profile.
    void CreateButtonClick();
    // Applies the profile picked in the profile selector.
    void ProfilesBoxChange();
    // Reads cvar configs the player picks, from the selected mod's folder.
    void MorvexLoadButtonClick();
    // Writes the tuning page's values into the selected mod's cvar config.
    void MorvexSaveButtonClick();

    // Starts the selected engine with the parameter text of the current choices, then saves them.
    void StartButtonClick();
    // What Start would run now, the map command file not yet written; throws the error Start would
    // report instead of starting.
    StartPlan planStart() const { return start.plan(); }
    // The plan as the player reads it, or the reason Start would give for starting nothing.
    QString startPreview() const { return start.preview(); }
    // The program and its arguments as a shell command line; throws as planStart does.
    QString startCommandLine() const { return start.commandLine(); }
    // Which engine the executable at index in ExecutableBox is, as its tip tells the player.
    QString engineTip(int index) const { return start.engineTip(index); }
    // The choices of the last Start, the history and the profiles, from Tarvolin.ini.
    void RestoreSettings();
    // Stores the choices, the history and the profiles, then closes the window.
    void SaveSettings();

    // Asked by the widgets after a handler: whether the window should close now.
    bool closeRequested() const { return closing; }

    // After a Start that closes the window: a descriptor that turns readable when the engine
    // ends, for the window to watch for the engine's first seconds; -1 when there is nothing to
    // watch.
    int startedEngineDescriptor() const;
    // Once the descriptor turned readable: the report to show when the engine failed, and the
    // window then stays open; nothing when it ended cleanly, and the window closes.
    std::optional<QString> engineEnded();
    // The watching time is over: the engine runs on alone.
    void stopWatchingEngine();

    static inline const QString StartAnywayButton = QStringLiteral("Start anyway");
    static inline const QString CancelButton = QStringLiteral("Cancel");

    const GameLocation location;
    // Both without a trailing "/", as every folder: names go in with pathIn.
    const QString ProgramFolder;
    const QString WorkingFolder;
    const QString ProgramName; // the file name of the running program

private:
    Dialogs& dialogs;
    ProcessStarter& starter;
    const Collation collation;

public:
    Button StartButton;
    PageControl Pages;
    // Built after what they are built from. No page knows another: the form's constructor wires
    // what one page's action means for the others.
    ModsPage mods;
    MapChoice maps;
    GameOptions gameOptions;
    BaseGameChoice baseGame;
    TuningPage tuning;
    Profiles profiles;
    ProgramOptionsPage programOptions;

private:
    // Built from the pages above, which they read and set.
    GameStart start;
    // Written at Start, also by a failed one, which leaves the window open.
    RememberedChoices remembered;

    // The engine, mod and configs the pages show now, as the profiles read them.
    GameSelection gameSelection() const;
    // Selects the engine and mod, relists the mod's configs and checks those in the bar list.
    void selectGame(int executable, int mod, const QString& configs);
    // Tells the pages the base game now chosen: the mods list it first, Get lists its maps.
    void applyBaseGame();

    bool closing = false;
    // The engine the last Start started, watched until the window lets it go.
    StartedEngine startedEngine;
    QString startedProgram;
    bool shown = false;
    // "<path>: <reason>" for each description the scan could not read.
    QStringList unreadableDescriptions;
    // The folders left out because their names are not valid UTF-8.
    QStringList undecodableFolders;
};

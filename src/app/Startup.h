#pragma once

#include "app/Dialogs.h"
#include "app/GameLocation.h"
#include "app/TMForm.h"

#include <QLocale>
#include <functional>
#include <memory>

// Shows the window and runs it until it closes; calls shown once the window is first on screen.
using ShowAndRun = std::function<void(TMForm& form, const std::function<void()>& shown)>;

// Makes the form, which scans the game folder; throws what the scan throws.
using MakeForm = std::function<std::unique_ptr<TMForm>()>;

// The creation of the main window and its run: the constructor scans the game folder, FormCreate
// follows, then the window runs until it closes, and once it is on screen FormShow tells what
// start-up found wrong. An error from the constructor is shown once and the window never appears;
// an error in FormCreate or FormShow is reported and start-up goes on. Returns the exit code, 0 in
// every case.
int runMainWindow(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
                  const ShowAndRun& showAndRun, const QLocale& locale = QLocale::system());

// The same with the form made by makeForm, which may have begun making it earlier.
int runMainWindow(const MakeForm& makeForm, Dialogs& dialogs, const ShowAndRun& showAndRun);

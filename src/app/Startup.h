#pragma once

#include "app/Dialogs.h"
#include "app/GameLocation.h"
#include "app/TarvolinCode.h"

#include <QLocale>
#include <functional>

// The creation of the main window and its run: the constructor scans the game folder, FormCreate
// follows, then the window runs until it closes. An error from the constructor is shown once and
// the window never appears; an error in FormCreate is reported and start-up goes on. Returns the
// exit code, 0 in every case.
int runMainWindow(const GameLocation& location, Dialogs& dialogs,
                  const std::function<void(TMForm&)>& showAndRun,
                  const QLocale& locale = QLocale::system());

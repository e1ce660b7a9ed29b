#pragma once

#include "app/Dialogs.h"
#include "app/GameFolderScan.h"
#include "app/GameLocation.h"
#include "app/TMForm.h"
#include "base/SerialWork.h"
#include "launch/ProcessStart.h"

#include <QLocale>
#include <memory>
#include <optional>

// The start-up work that needs no widget, begun on the worker pool side by side: the game folder's
// scan, which the form is then made from on the window's thread, and the system's font
// configuration, which the window's first text would otherwise wait for. Made after the
// QApplication, which sets the process's locale: a thread running beside that change could read
// it half-changed.
class StartupAhead {
public:
    StartupAhead(Dialogs& dialogs, ProcessStarter& starter);
    StartupAhead(const StartupAhead&) = delete;
    StartupAhead& operator=(const StartupAhead&) = delete;

    // The form of the folder the program was started from, once, made on the calling thread, the
    // window's: what the form's parts tell the window arrives through that thread's event loop.
    // Throws what making it threw, the scan's failure included.
    std::unique_ptr<TMForm> takeForm();
    // Returns once the font configuration is loaded.
    void waitForFonts();

private:
    Dialogs& dialogs;
    ProcessStarter& starter;
    // Read here, on the window's thread, as the window would.
    const GameLocation location;
    const QLocale locale;
    std::optional<GameFolderScan> scanned;
    // Last, so that they go first: each waits for its task under way.
    SerialWork scan;
    SerialWork fonts;
};

#pragma once

#include "app/Dialogs.h"
#include "app/TMForm.h"
#include "launch/ProcessStart.h"

#include <future>
#include <memory>
#include <thread>

// The start-up work that needs no widget, done on two threads side by side: one makes the form,
// which reads the game folder, the other loads the system's font configuration, which the
// window's first text would otherwise wait for. Made after the QApplication, which sets the
// process's locale: a thread running beside that change could read it half-changed.
class StartupAhead {
public:
    StartupAhead(Dialogs& dialogs, ProcessStarter& starter);
    ~StartupAhead();
    StartupAhead(const StartupAhead&) = delete;
    StartupAhead& operator=(const StartupAhead&) = delete;

    // The form, once; throws what making it threw.
    std::unique_ptr<TMForm> takeForm();
    // Returns once the font configuration is loaded.
    void waitForFonts();

private:
    std::future<std::unique_ptr<TMForm>> form;
    std::thread formMaker;
    std::thread fontLoader;
};

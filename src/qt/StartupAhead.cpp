#include "qt/StartupAhead.h"

#include "app/GameLocation.h"

#include <QLocale>
#include <QThread>
#include <fontconfig/fontconfig.h>

StartupAhead::StartupAhead(Dialogs& dialogs, ProcessStarter& starter) {
    // The location and the locale are read here, on the main thread, as the window would.
    std::packaged_task<std::unique_ptr<TMForm>()> make(
        [&dialogs, &starter, location = GameLocation::current(), locale = QLocale::system(),
         window = QThread::currentThread()] {
            auto made = std::make_unique<TMForm>(location, dialogs, starter, locale);
            // The map art signals the window through its thread's event loop, which is the
            // window's, not this short-lived thread's.
            made->maps.art.moveToThread(window);
            return made;
        });
    form = make.get_future();
    formMaker = std::thread(std::move(make));
    // Qt loads this configuration when it first needs a font, unless it is loaded already.
    fontLoader = std::thread([] { FcInit(); });
}

StartupAhead::~StartupAhead() {
    waitForFonts();
    if (formMaker.joinable())
        formMaker.join();
}

std::unique_ptr<TMForm> StartupAhead::takeForm() {
    if (formMaker.joinable())
        formMaker.join();
    return form.get();
}

void StartupAhead::waitForFonts() {
    if (fontLoader.joinable())
        fontLoader.join();
}

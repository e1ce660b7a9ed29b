#include "qt/StartupAhead.h"

#include <fontconfig/fontconfig.h>

StartupAhead::StartupAhead(Dialogs& dialogs, ProcessStarter& starter)
    : dialogs(dialogs), starter(starter), location(GameLocation::current()),
      locale(QLocale::system()), scan([this] { scanned = GameFolderScan::of(location); }),
      // Qt loads this configuration when it first needs a font, unless it is loaded already.
      fonts([] { FcInit(); }) {
    scan.run();
    fonts.run();
}

std::unique_ptr<TMForm> StartupAhead::takeForm() {
    return std::make_unique<TMForm>(location, dialogs, starter, locale, [this] {
        scan.waitUntilDone();
        return std::move(*scanned);
    });
}

void StartupAhead::waitForFonts() {
    fonts.waitUntilDone();
}

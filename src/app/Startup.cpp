#include "app/Startup.h"

#include "app/ErrorReport.h"

#include <memory>

int runMainWindow(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
                  const ShowAndRun& showAndRun, const QLocale& locale) {
    std::unique_ptr<TMForm> form;
    if (!ErrorReport::run(
            dialogs, [&] { form = std::make_unique<TMForm>(location, dialogs, starter, locale); }))
        return 0;
    ErrorReport::run(dialogs, [&] { form->FormCreate(); });
    ErrorReport::run(dialogs, [&] {
        showAndRun(*form, [&] { ErrorReport::run(dialogs, [&] { form->FormShow(); }); });
    });
    return 0;
}

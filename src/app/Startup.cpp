/*
 * Runs start-up in stages, each under its own ErrorReport::run, so that only a failure to make the
 * form ends it early.
 */
#include "app/Startup.h"

#include "app/ErrorReport.h"

int runMainWindow(const GameLocation& location, Dialogs& dialogs, ProcessStarter& starter,
                  const ShowAndRun& showAndRun, const QLocale& locale) {
    return runMainWindow(
        [&] { return std::make_unique<TMForm>(location, dialogs, starter, locale); }, dialogs,
        showAndRun);
}

int runMainWindow(const MakeForm& makeForm, Dialogs& dialogs, const ShowAndRun& showAndRun) {
    std::unique_ptr<TMForm> form;
    if (!ErrorReport::run(dialogs, [&] { form = makeForm(); }))
        return 0;
    ErrorReport::run(dialogs, [&] { form->FormCreate(); });
    ErrorReport::run(dialogs, [&] {
        // FormShow gets its own guard inside the callback, so its error is reported there and does
        // not unwind through showAndRun.
        showAndRun(*form, [&] { ErrorReport::run(dialogs, [&] { form->FormShow(); }); });
    });
    return 0;
}

// The Get button: every map the game can load for the selected mod.
#include "app/ModsPage.h"
#include "base/Error.h"
#include "discovery/MapList.h"

#include <optional>

void ModsPage::GetButtonClick() {
    resetMapBox();
    const QString base = QStringLiteral("baseq3");
    MapListing listing;
    listFolderMaps(WorkingFolder, ProgramFolder, base, listing, &MapNames);
    std::optional<Error> noMod;
    try {
        const QString& folder = selectedModFolder();
        if (folder != base)
            listFolderMaps(WorkingFolder, ProgramFolder, folder, listing, &MapNames);
    } catch (const Error& e) {
        noMod = e;
    }
    // Sorted once for the whole listing: tens of thousands of names must not be placed one by one.
    MapBox.addAll(listing.names);
    if (!listing.failures.isEmpty())
        throw Error(noMod ? failureReport(listing.failures) + u'\n' + noMod->message()
                          : failureReport(listing.failures));
    if (noMod)
        throw *noMod;
}

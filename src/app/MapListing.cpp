// The Get button: every map the game can load for the selected mod.
#include "app/ModsPage.h"
#include "base/Error.h"
#include "discovery/MapList.h"

#include <optional>

void ModsPage::GetButtonClick() {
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
    // Pressed again with nothing changed, the drop-down already holds exactly these maps: sorting
    // tens of thousands of names and refilling the view again would cost more than the listing.
    if (listing == shownMaps && MapBox.items().isSharedWith(shownItems)) {
        MapBox.setItemIndex(0);
    } else {
        resetMapBox();
        // Sorted once: tens of thousands of names must not be placed one by one.
        MapBox.addAll(listing.names);
        shownMaps = listing;
        shownItems = MapBox.items();
    }
    if (!listing.failures.isEmpty())
        throw Error(noMod ? failureReport(listing.failures) + u'\n' + noMod->message()
                          : failureReport(listing.failures));
    if (noMod)
        throw *noMod;
}

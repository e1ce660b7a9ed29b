/*
 * Replaces the form under test on each build, and reaches a mod in its list by folder name.
 */
#include "support/FormFixture.h"

TMForm& FormFixture::build() {
    return build(locationOf(game));
}

TMForm& FormFixture::build(const GameLocation& location) {
    // The old form goes first, so two forms never share the dialogs.
    form.reset();
    form = std::make_unique<TMForm>(location, dialogs, starter, english);
    return *form;
}

TMForm& FormFixture::make() {
    build().FormCreate();
    return *form;
}

void FormFixture::selectMod(const QString& folder) {
    form->mods.ModList.setItemIndex(int(form->mods.folders().indexOf(folder)));
}

void FormFixture::clickMod(const QString& folder) {
    selectMod(folder);
    form->mods.ModListClick();
}

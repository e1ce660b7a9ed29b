/*
 * Fills the box with base game folders and keeps beside it the default, the folder last applied
 * and a stored one no longer offered. Call list before restore, which looks the stored name up
 * among the entries list added.
 */
#include "app/BaseGameChoice.h"

#include "base/PathIn.h"

void BaseGameChoice::list(const QStringList& archiveFolders, const QString& defaultFolder) {
    defaultName = defaultFolder;
    BaseGameBox.clear();
    // Nothing would hold the folder the engine uses anyway; shown, the box still tells it.
    if (!archiveFolders.contains(defaultFolder))
        BaseGameBox.add(defaultFolder);
    BaseGameBox.addAll(archiveFolders);
    BaseGameBox.setItemIndex(int(BaseGameBox.items().indexOf(defaultFolder)));
    applied = defaultFolder;
}

void BaseGameChoice::restore(const QString& stored) {
    // Cleared first, so that a later successful restore does not leave an earlier report standing.
    vanished.reset();
    if (stored.isEmpty())
        return;
    const qsizetype at = BaseGameBox.items().indexOf(stored);
    if (at < 0) {
        vanished = stored;
        return;
    }
    BaseGameBox.setItemIndex(int(at));
    // Kept in step with the box, so a change event for this same entry ends early in
    // BaseGameBoxChange without running onPicked.
    applied = folder();
}

QString BaseGameChoice::folder() const {
    return BaseGameBox.itemIndex() < 0 ? defaultName : BaseGameBox.text();
}

QString BaseGameChoice::vanishedReport(const QString& workingFolder) const {
    if (!vanished)
        return {};
    // One arg call fills all three places in a single pass, so a "%1" inside a folder name stays
    // as it is.
    return QStringLiteral("The base game \"%1\" chosen before holds no archive (.pk3) any more in "
                          "\"%2\", so the base game is \"%3\" again.")
        .arg(*vanished, pathIn(workingFolder, *vanished), defaultName);
}

void BaseGameChoice::BaseGameBoxChange() {
    if (folder() == applied)
        return;
    applied = folder();
    if (onPicked)
        onPicked();
}

QString BaseGameChoice::boxTip() {
    return QStringLiteral("The game whose data the engine loads under every mod: baseq3 for Quake "
                          "III Arena, the folder of a standalone game's own archives (baseoa for "
                          "OpenArena) otherwise");
}

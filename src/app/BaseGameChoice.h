#pragma once

#include "app/controls/ItemList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The base game on the game options tab: which folder the engine loads under every mod. It offers
// the folders that hold archives, with the game folder's own base game (see BaseGame::defaultFor)
// chosen unless the player picked another. What a pick means for the other pages the form says.
class BaseGameChoice {
public:
    // Offers archiveFolders, in their order, with defaultFolder first when it holds none (the
    // engine's own baseq3 in a folder of mods alone), and chooses defaultFolder.
    void list(const QStringList& archiveFolders, const QString& defaultFolder);
    // Chooses the folder remembered from an earlier run; the default when stored is empty or is
    // not offered, and then, for a folder that no longer holds archives, remembers it for
    // vanishedReport. Runs no handler.
    void restore(const QString& stored);

    // The chosen folder; the default while nothing is chosen.
    QString folder() const;
    const QString& defaultFolder() const { return defaultName; }
    bool isDefault() const { return folder() == defaultName; }
    // What to tell the player about a remembered base game that restore could not choose;
    // empty when there is none.
    QString vanishedReport(const QString& workingFolder) const;

    // The player picked an entry of BaseGameBox.
    void BaseGameBoxChange();
    // Told after a pick that changed the base game.
    std::function<void()> onPicked;

    // Shown on the box.
    static QString boxTip();

    DropDownList BaseGameBox;

private:
    QString defaultName = QStringLiteral("baseq3");
    // The folder the pages were last told of.
    QString applied = defaultName;
    std::optional<QString> vanished;
};

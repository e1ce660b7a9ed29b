#include "gamefiles/BaseGame.h"

#include "gamefiles/GameScan.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseGame, TheGameFoldersOwnIsBaseq3OrElseTheBaseFolderHoldingPak0) {
    const struct {
        const char* name;
        QStringList files;
        QString base;
    } cases[] = {
        {"quake3", {"baseq3/pak0.pk3", "defrag/df.pk3"}, "baseq3"},
        {"openarena", {"baseoa/pak0.pk3", "baseoa/pak1-maps.pk3", "mymod/m.pk3"}, "baseoa"},
        {"both", {"baseoa/pak0.pk3", "baseq3/pak0.pk3"}, "baseq3"},
        // Only an archive makes baseq3 a game folder.
        {"empty-baseq3", {"baseq3/q3config.cfg", "baseoa/pak0.pk3"}, "baseoa"},
        // Both names go without regard to case, as the folder search matches them.
        {"letter-case", {"BaseOA/PAK0.PK3", "mymod/m.pk3"}, "BaseOA"},
        // The first in the mod list's order, which holds pak0.pk3.
        {"two-bases", {"basewop/pak0.pk3", "baseoa/pak0.pk3"}, "baseoa"},
        {"base-without-pak0", {"baseoa/pak1-maps.pk3", "basewop/pak0.pk3"}, "basewop"},
        // Nothing to go by: the engine's own.
        {"mods-alone", {"mymod/pak0.pk3", "other/x.pk3"}, "baseq3"},
        {"no-base-with-pak0", {"baseoa/pak1-maps.pk3"}, "baseq3"},
        {"nothing", {}, "baseq3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameFolder game;
        for (const QString& file : c.files)
            game.write(file);
        QStringList folders;
        for (const GameScan::Mod& mod : GameScan::scanMods(game.path(), game.path()).mods)
            folders.append(mod.folder);
        EXPECT_EQ(BaseGame::defaultFor(game.path(), folders), c.base);
    }
}

} // namespace

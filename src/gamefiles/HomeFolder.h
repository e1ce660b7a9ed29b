#pragma once

#include "base/EngineFamily.h"

#include <QString>
#include <functional>
#include <optional>

// The player's home folder as an engine works it out: where it keeps what is the player's own
// (maps downloaded from servers, q3config.cfg, crashlog.txt), searched before the game folder.
// ioquake3 up to 1.36 takes $HOME/.q3a, or $HOME/<com_homepath> when that is set (OpenArena's
// start script sets ".openarena"); its builds that know the XDG folders take
// $XDG_DATA_HOME/Quake3 (~/.local/share/Quake3) unless the old folder exists; Quake3e takes
// $HOME/.q3a and has no com_homepath. "+set fs_homepath <folder>" on the command line overrides
// all of them, relative to the working folder.
struct HomeFolderRules {
    EngineFamily family = EngineFamily::Unknown;
    // The engine follows the XDG folders: its file names XDG_DATA_HOME.
    bool xdgData = false;
    QString home;        // $HOME; empty when unset
    QString xdgDataHome; // $XDG_DATA_HOME; empty when unset
    // What the command line sets; nothing when it sets nothing.
    std::optional<QString> fsHomepath;
    std::optional<QString> comHomepath;
};

// The home folder, made absolute against workingFolder; empty when the engine has none (no HOME
// and no fs_homepath). Whether it exists is not checked beyond what the engine itself asks:
// folderExists is consulted only to choose between the old folder and the XDG one.
QString homeFolderOf(const HomeFolderRules& rules, const QString& workingFolder,
                     const std::function<bool(const QString&)>& folderExists);

// The same, folders looked up on disk.
QString homeFolderOf(const HomeFolderRules& rules, const QString& workingFolder);

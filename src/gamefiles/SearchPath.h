#pragma once

#include "base/EngineFamily.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The places the engine looks in for a file, in the order it looks: the game folders (the mod
// before the base game, each name's home folder before its game folder), each folder's pk3
// archives from the last name to the first, and each folder's loose files: for ioquake3 a
// folder's loose files come before its archives, for Quake3e after every archive of the path.
// Everything that answers "which file does the game read" (the map list, where a map comes from,
// titles and levelshots) takes its folders and their order from here, so that a new place to
// search is taught once.
class SearchPath {
public:
    // One game folder: its name to the engine ("baseq3", "osp") and the two roots it is found
    // under. The folder search (which names exist, matched as the game's home platform matches
    // them) runs in searchRoot; the archives it finds are opened in readRoot. Both are the game
    // folder unless the program is started from another folder than the one it reads.
    struct GameFolder {
        QString name;
        QString searchRoot;
        QString readRoot;
        // Found in the player's home folder rather than the game folder: what the game downloaded.
        bool inHome = false;

        // Where its entries are searched, and where its archives are read: without a trailing "/".
        QString searched() const;
        QString read() const;
        bool operator==(const GameFolder&) const = default;
    };

    SearchPath() = default;
    // The game folders named in listed, as the player sees them listed: the base game first, the
    // mod after it; each found under both roots, and in homeFolder before them when there is one
    // (the engine adds a name's home folder after its game folder, and searches the last added
    // first). Names listed twice are searched once, where the engine searches them first.
    static SearchPath ofFolders(const QString& searchRoot, const QString& readRoot,
                                const QStringList& listed, const QString& homeFolder = {});
    // The base game, and the mod unless there is none or it is the base game itself.
    static SearchPath forGame(const QString& searchRoot, const QString& readRoot,
                              const QString& baseGame, const std::optional<QString>& mod,
                              const QString& homeFolder = {},
                              EngineFamily engine = EngineFamily::Ioquake3);

    // Searched as engine searches (an unknown engine as ioquake3).
    SearchPath& searchedBy(EngineFamily engine);
    bool looseFilesLast() const { return looseLast; }

    // The game folders in the order the engine searches them.
    const std::vector<GameFolder>& folders() const { return searched; }
    // The same from the last searched to the first: the order the map list shows them in.
    std::vector<GameFolder> listedOrder() const;
    bool isEmpty() const { return searched.empty(); }

    // How the engine orders the archives of one folder by file name: negative when a comes before
    // b in its sort, 0 when they are the same name to it. It searches them from the last to the
    // first.
    static int compareArchiveNames(const QString& a, const QString& b);
    // Puts a folder's archive names in the order the engine searches them; names it takes for the
    // same keep the order they were given in.
    static void sortArchives(std::vector<QString>& names);
    // The same as the positions of the names, for what goes with each name.
    static std::vector<std::size_t> archiveSearchOrder(const std::vector<QString>& names);

    // One place of the path: a game folder's loose files or one of its archives.
    struct Place {
        qsizetype folder = 0; // its index in folders()
        bool archive = false; // false for the folder's loose files
        QString archiveName;  // the archive's file name
        QByteArray nameBytes; // the same as the file system holds it, which the engine compares

        static Place looseFiles(qsizetype folder);
        static Place archiveIn(qsizetype folder, const QString& name);
    };
    // Whether the engine searches a before b; neither for the same place.
    bool searchedBefore(const Place& a, const Place& b) const;

    // One step of the search: a game folder's loose files, or all its archives.
    struct Layer {
        qsizetype folder; // its index in folders()
        bool archives;
    };
    // Every folder's two layers, in the order the engine searches them.
    std::vector<Layer> layers() const;

    bool operator==(const SearchPath&) const = default;

private:
    std::vector<GameFolder> searched;
    bool looseLast = false;
};

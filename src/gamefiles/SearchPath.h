#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The places the engine looks in for a file, in the order it looks: for each game folder (the mod
// before the base game) its loose files, then its pk3 archives from the last name to the first.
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

        // Where its entries are searched, and where its archives are read: without a trailing "/".
        QString searched() const;
        QString read() const;
        bool operator==(const GameFolder&) const = default;
    };

    SearchPath() = default;
    // The game folders named in listed, as the player sees them listed: the base game first, the
    // mod after it; each found under both roots. Names listed twice are searched once, where the
    // engine searches them first.
    static SearchPath ofFolders(const QString& searchRoot, const QString& readRoot,
                                const QStringList& listed);
    // The base game, and the mod unless there is none or it is the base game itself.
    static SearchPath forGame(const QString& searchRoot, const QString& readRoot,
                              const QString& baseGame, const std::optional<QString>& mod);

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
    static bool searchedBefore(const Place& a, const Place& b);

    bool operator==(const SearchPath&) const = default;

private:
    std::vector<GameFolder> searched;
};

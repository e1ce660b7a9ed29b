#pragma once

#include "mapart/GameFiles.h"
#include "mapart/InfoBlocks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <atomic>
#include <optional>

// What the game's data says about a map beside its file: the title and game types of its arena
// block (scripts/arenas.txt, scripts/*.arena), and DeFRaG's description (scripts/<map>.defi:
// title, author, style, physics). Map names compare without regard to case, as the game's do.
//
// The arena block is the one the game's menu finds (UI_GetArenaInfoByMap): the first whose "map"
// names the map, reading scripts/arenas.txt first and then the .arena files in the order the game
// lists them (search order, each name once without regard to case; not sorted). A file larger
// than the game reads is skipped, as the game skips it (largestInfoFile). Left out: the other
// limits of the game's menu and file system (at most 1,024 arenas, the names of the .arena files
// that fit 1 KiB, at most 4,095 names listed), which would hide most maps of a large collection
// and which mods raise; and .arena files in folders below scripts/.
struct MapTitle {
    InfoBlock arena;
    GameFile arenaFile; // where the arena block was read; empty path when there is none
    InfoBlock defi;
    GameFile defiFile;

    // The title the game shows, colour codes kept: the arena's "longname", else the defi's.
    QString longname() const;
    // The arena's "type" ("ffa tourney team"), the defi's "style" and "author"; decoded as the
    // project decodes the game's text files (UTF-8 when valid, else Windows-1252).
    QString types() const;
    QString style() const;
    QString author() const;
};

// A value of an info block as text: empty for a missing value and for "<NULL>", the game's
// mark for a key written without one.
QString infoText(const QByteArray& value);

// The most bytes of a script file that are read. The game reads an arena file whole into a buffer
// of MAX_ARENAS_TEXT (8,192) bytes with its ending zero, and skips one that does not fit with
// "file too large" (UI_LoadArenasFromFile in the menu, G_LoadArenasFromFile in the game code);
// DeFRaG's .defi files are held to the same. It also bounds what one file of a hostile archive can
// cost.
constexpr qint64 largestInfoFile = 8192 - 1;

class MapTitles {
public:
    // Every map's title from one pass over the scripts/ files of files, each archive opened once
    // for all the files read from it, the archives read on up to threads threads; the result does
    // not depend on how many. Once stop is set the pass ends after the files at hand, with what
    // it read so far.
    static MapTitles read(const GameFiles& files, const std::atomic<bool>* stop = nullptr,
                          int threads = 1);

    // The title of map, when the data gives one.
    const MapTitle* find(QByteArrayView map) const;
    qsizetype size() const { return titles.size(); }

    // How many script files were read, and which of them could not be (or were too large).
    qsizetype filesRead() const { return readCount; }
    // How many times an archive was opened to read them.
    qsizetype archivesOpened() const { return opened; }
    const QStringList& unreadable() const { return notRead; }

private:
    QHash<QByteArray, MapTitle> titles; // by normalGamePath of the map name
    qsizetype readCount = 0;
    qsizetype opened = 0;
    QStringList notRead;
};

// The title of one map from at most three files, for a tip shown before the whole pass is done:
// scripts/arenas.txt, then scripts/<map>.arena, and scripts/<map>.defi. The same as
// MapTitles::read gives unless the map's block is in another .arena file, or an .arena file
// listed before <map>.arena also names the map.
MapTitle readMapTitle(const GameFiles& files, QByteArrayView map);

#pragma once

#include "base/Descriptor.h"
#include "gamefiles/ArchiveArt.h"
#include "gamefiles/PackedEntries.h"
#include "gamefiles/SearchPath.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/ListedArt.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

// The files of chosen folders of the game's data (levelshots/, scripts/), found once over the
// whole search path, so that a file can then be looked up as the game looks it up without reading
// any archive again: the file the game reads for a path is the first one in its search order.
//
// The search order is SearchPath's: the mod before baseq3; within a folder its loose files first,
// then its pk3 archives from the last name to the first; inside an archive, of two entries that
// name the same file, the later in the directory. Archive entries match without regard to letter
// case and with "\" taken for "/"; a loose file matches only by its exact path, as the game opens
// it on this platform.

// Where the game reads one file.
struct GameFile {
    QString path;      // the archive's full path, or the loose file's
    QByteArray entry;  // the entry's name as the archive stores it; empty for a loose file
    qint64 index = -1; // the entry's place in the archive's directory; -1 for a loose file
    // Where its bytes lie, when the directory was read by this program's own reader: they are
    // then read without reading the directory again.
    std::optional<EntryLocation> location;

    bool inArchive() const { return index >= 0; }
    // "<archive>: <entry>" or the loose file's path, for the player.
    QString describe() const;
    bool operator==(const GameFile&) const = default;
};

class GameFiles {
public:
    // Finds the files below the folders below (game paths ending with "/", such as "levelshots/")
    // of each game folder of folders, searched last to first as the game does (pass "baseq3" and
    // then the mod): the archives "*.pk3" that a search of workingFolder/<folder> finds, read
    // from programFolder/<folder> as the map listing reads them, and the loose files
    // below workingFolder/<folder>. An archive that cannot be read is recorded in failures().
    // The archives' directories are read on up to threads threads; the result does not depend on
    // how many. Meant to run off the window's thread: about half a second at 30,000 archives.
    // Once stop is set the scan ends after the archive or file at hand, with what it found so far.
    static GameFiles scan(const QString& workingFolder, const QString& programFolder,
                          const QStringList& folders, const std::vector<QByteArray>& below,
                          int threads = 2, const std::atomic<bool>* stop = nullptr);
    // The same over the game folders of path, in its order.
    static GameFiles scan(const SearchPath& path, const std::vector<QByteArray>& below,
                          int threads = 2, const std::atomic<bool>* stop = nullptr);

    // The same from what a listing read of the archives (listedArt): for each game folder of
    // folders, in search order (the mod before baseq3), its loose files below the folders below,
    // found here, then the files of its archives, in the order given (search order: the last
    // name first, see compareArchiveNames), without reading them again. Archives whose art is
    // Unknown are read here, on up to threads threads; Skipped ones are left out, as the scan
    // leaves out what is not a file. Below must lie within levelshots/ and scripts/, all a
    // listing reads.
    struct SearchedFolder {
        QString looseFolder; // workingFolder/<folder>
        std::vector<ArchiveArt> archives;
    };
    static GameFiles fromArchives(const std::vector<SearchedFolder>& folders,
                                  const std::vector<QByteArray>& below, int threads = 2,
                                  const std::atomic<bool>* stop = nullptr);

    // The same over the game folders of path, in its order, from what the listing of them read
    // (listed: listedArt of a listing over path, right after it): no archive it read is read
    // again. A folder whose archives the listing no longer tells is scanned as scan does.
    static GameFiles fromListing(const SearchPath& path, const std::vector<ListedFolderArt>& listed,
                                 const std::vector<QByteArray>& below, int threads = 2,
                                 const std::atomic<bool>* stop = nullptr);

    // The file the game reads for gamePath ("levelshots/q3dm1.tga"), when one was found.
    std::optional<GameFile> find(QByteArrayView gamePath) const;

    // The names the game lists for folder and extension (its FS_GetFileList: "scripts", ".arena"),
    // the file name part only, each name once without regard to case, in search order; the file
    // read for each is find(folder + "/" + name). Only files directly in folder.
    QList<QByteArray> list(QByteArrayView folder, QByteArrayView extension) const;

    // "<archive path>: <reason>" for each archive that could not be read.
    const QStringList& failures() const { return failed; }
    // How many files were found, copies included.
    qsizetype size() const { return qsizetype(files.size()); }

private:
    struct Place {
        QString path; // an archive's full path, or a game folder's
        bool archive;
    };
    struct Found {
        qint32 place;
        qint64 index;      // in the archive's directory; -1 for a loose file
        QByteArray stored; // as the archive stores it, or the loose file's path below the folder
        std::optional<EntryLocation> location;
    };
    // One archive's files below the folders asked for, with their places in its directory;
    // nothing, and why ("<path>: <reason>"), when it cannot be read; skipped when it is no file.
    struct ArchiveFiles {
        std::optional<std::vector<StoredEntry>> entries;
        QString failure;
        bool skipped = false;
    };
    static ArchiveFiles filesOf(const QString& path, const std::vector<QByteArray>& below);
    static ArchiveFiles filesOf(const ArchiveArt& art, const std::vector<QByteArray>& below);
    void addArchive(const QString& path, ArchiveFiles read);
    // Adds the archives' files in the order given, their directories unpacked (or read, for
    // those the listing did not) on up to threads threads; false once stop is set.
    bool addArchives(const std::vector<ArchiveArt>& archives,
                     const std::vector<QByteArray>& normalBelow, int threads,
                     const std::atomic<bool>* stop);
    void addLooseFiles(const QString& folder, const std::vector<QByteArray>& below,
                       const std::atomic<bool>* stop);
    void add(qint32 place, qint64 index, QByteArray stored,
             const std::optional<EntryLocation>& location = std::nullopt);
    GameFile fileOf(const Found& found) const;

    std::vector<Place> places;
    std::vector<Found> files; // in search order; within an archive in directory order
    // Each path the game may ask for, normalised (ASCII lowercase, "/"), with the files that
    // answer it in search order: one per archive (its last in directory order), each loose one.
    QHash<QByteArray, std::vector<qint32>> byPath;
    QStringList failed;
};

// The file's bytes, read through the archive reader for an archive entry; nothing when it cannot
// be read or holds more than maxBytes, which is checked before anything is allocated.
std::optional<QByteArray> readGameFile(const GameFile& file, qint64 maxBytes);

// Reads many game files as readGameFile does, keeping the archive of the last one open, so that
// files of one archive read one after another open it once, however many there are. A file whose
// location is known is read with pread (LocatedEntry) and needs no read of the directory, which
// libzip reads whole at each opening; any other, and one whose local header is in doubt, through
// libzip.
class GameFileReader {
public:
    std::optional<QByteArray> read(const GameFile& file, qint64 maxBytes);
    // How many times an archive was opened.
    qsizetype archivesOpened() const { return opened; }

private:
    std::optional<QByteArray> readThroughLibzip(const GameFile& file, qint64 maxBytes);
    // The archive at path open in file, unless it cannot be opened.
    bool openFile(const QString& path);

    ZipReader reader;
    QString failedPath; // the archive that could not be opened last, not tried again at once
    Descriptor file;    // the archive read last by its locations
    QString filePath;
    Descriptor folder; // the folder it lies in
    QString folderPath;
    qsizetype opened = 0;
};

// A game path as the game compares archive entries: ASCII letters lowercase, "\" as "/".
QByteArray normalGamePath(QByteArrayView path);

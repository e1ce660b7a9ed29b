#pragma once

#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/FileIdentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What one archive contributes to the map list: its map names, or why it could not be read.
class ArchiveMaps {
public:
    // Empty when the archive could not be read.
    QStringList names() const { return failed ? QStringList() : list; }
    qsizetype nameCount() const { return failed ? 0 : list.size(); }
    // "<archive path>: <reason>"; empty when the archive was read.
    QString failure() const { return failed ? list.constFirst() : QString(); }
    bool hasFailed() const { return failed; }
    // The names, or the failure as the only text: to read without copying the list.
    const QStringList& texts() const { return list; }

    void setNames(QStringList names) {
        list = std::move(names);
        failed = false;
    }
    void setFailure(const QString& failure) {
        list = QStringList{failure};
        failed = true;
    }

    bool operator==(const ArchiveMaps&) const = default;

private:
    // A failure is the list's only text: one list per archive instead of a list and a string,
    // for the tens of thousands of archives the cache keeps.
    QStringList list;
    bool failed = false;
};

// The map names of every archive a listing read, kept in memory so that pressing Get again reads
// only the archives that changed; and the files each holds below levelshots/ and scripts/, read
// with them, so that the map art finds them without reading any archive again. An archive's names
// are reused only while the file at its path has the identity it had when it was read; a listing
// replaces a folder's entries with those it saw, so archives that were removed are forgotten.
//
// A file changed within the same tick of the file system's clock as it was read could keep its
// identity, so an archive whose change time is less than two seconds before the listing began is
// read again next time instead of being kept.
class MapNameCache {
public:
    using Clock = std::function<timespec()>;
    explicit MapNameCache(Clock wallClock = systemClock);

    struct Kept {
        QString name; // the archive's file name in its folder
        FileIdentity identity;
        ArchiveMaps maps;
        bool valid = false; // false for an archive listed but not kept
        // Where its folder's art store holds what the listing read of its art, plus one; 0 when
        // nothing is known. Set by the folder only.
        std::uint32_t art = 0;

        // What the entry says of the archive; where its art is stored does not count.
        bool operator==(const Kept& other) const {
            return name == other.name && identity == other.identity && maps == other.maps &&
                   valid == other.valid;
        }
    };

    // What the cache holds of it: when Failed, the reason is the entry's failure.
    struct Art {
        ArtState state = ArtState::Unknown;
        QByteArrayView packed; // into the folder's art store, while the folder is unchanged
        qsizetype at = 0;      // where packed starts in the store
        bool operator==(const Art& other) const {
            return state == other.state && packed == other.packed;
        }
    };

    // What a listing kept of one folder's archives, in the order it found them. The next listing
    // of an unchanged folder finds them in the same order, so a look-up mostly compares one name
    // instead of hashing it.
    class Folder {
    public:
        // Readies find for names that are not at their old positions; before a listing that
        // looks archives up from several threads, since find itself changes nothing.
        void prepareLookUp();
        // The kept entry of the archive name, found at position of its listing; nullptr when none
        // (also for a name away from its position before prepareLookUp).
        const Kept* find(std::size_t position, const QString& name) const;
        // Becomes what one listing found: its archives' entries in the order it found them,
        // valid for those that may be kept. The art the listing read is in records (see
        // appendArtRecord), that of listed[i] at recordAt[i] - 1; an entry without one (0, or
        // none given) keeps what it had in this folder.
        void update(std::vector<Kept>&& listed, QByteArray records = {},
                    const std::vector<std::uint32_t>& recordAt = {});
        // Becomes these entries, whose art is in store (as the index file holds them); false,
        // changing nothing, when an entry's art is not a whole record of the store.
        bool restore(std::vector<Kept>&& listed, QByteArray store);
        bool isEmpty() const { return entries.empty(); }
        // Whether the entries are those of exactly these archives, in this order.
        bool holds(const std::vector<QString>& names) const;
        // The entries, for a listing of the archives they hold, in their order, to bring up to
        // date in place: it leaves each one what it found, valid when it may be kept.
        std::vector<Kept>& inOrder() { return entries; }
        const std::vector<Kept>& inOrder() const { return entries; }

        // What is kept of the art of an entry of this folder.
        Art artOf(const Kept& entry) const;
        // Keeps what a listing read of the art of the entry at position, in place of what it had;
        // nothing for Unknown.
        void keepArt(std::size_t position, const Art& read);
        // After keepArt (or entries changed in place): gives back room the store no longer needs.
        void settleArt();
        // The bytes every Art of this folder points into, to share with a reader that outlives
        // the next listing; one record per entry with art, as artRecord gives it.
        const QByteArray& artStore() const { return store; }
        // How a record in the art store holds an archive's art: a number (LEB128) n, 0 for
        // Skipped, 1 for Failed, else n - 2 bytes of packed entries; nothing for Unknown.
        static void appendArtRecord(QByteArray& to, ArtState state, QByteArrayView packed);
        // The same written at to, which has room for artRecordSize bytes; returns its end.
        static qsizetype artRecordSize(ArtState state, qsizetype packedSize);
        static char* writeArtRecord(char* to, ArtState state, QByteArrayView packed);
        // The record that starts at at in store, of the archive name: false when there is none,
        // or it runs past the end or does not hold whole packed entries; its end is set to the
        // byte after it.
        static bool readArtRecord(QByteArrayView store, qsizetype at, const QString& name, Art& art,
                                  qsizetype& end);
        // The same without looking into the packed entries: for records this program wrote.
        static Art artRecordAt(QByteArrayView store, qsizetype at);

        // The folder whose entries gave the archives' names, with the identity it had just
        // before they were read. Adding, removing or renaming an entry changes a folder's times,
        // so while it keeps that identity the same names are there, in the same order; a
        // listing records it only once the folder's changes have settled.
        struct ReadFrom {
            QString path;
            FileIdentity identity;
            bool operator==(const ReadFrom&) const = default;
        };
        const std::optional<ReadFrom>& readFrom() const { return source; }
        void setReadFrom(std::optional<ReadFrom> folder) { source = std::move(folder); }

        // The same entries, art and source; how look-ups are readied and where the art is
        // stored do not count.
        bool operator==(const Folder& other) const;

    private:
        // Writes the store again holding only what entries point to, used bytes.
        void compactArt(qsizetype used);

        std::vector<Kept> entries;
        QByteArray store;
        std::optional<ReadFrom> source;
        // Indexes into entries, sorted by name: a few bytes per archive where a hash takes dozens.
        std::vector<std::uint32_t> byName;
    };

    using Folders = QHash<QString, Folder>; // by archive folder, ending with "/"

    // The folder's entries as the last listing of it left them, for that listing to bring up to
    // date: it keeps exactly the archives it found.
    Folder& folder(const QString& archiveFolder) { return folders[archiveFolder]; }
    // The same to read, nullptr for a folder no listing kept.
    const Folder* find(const QString& archiveFolder) const {
        const auto it = folders.constFind(archiveFolder);
        return it == folders.cend() ? nullptr : &*it;
    }

    // Every folder listings kept, to be written out for the next run.
    const Folders& allFolders() const { return folders; }
    // Holds these folders in place of all it held, as an earlier run kept them.
    void restore(Folders kept) { folders = std::move(kept); }

    // Whether this cache has been given what the index file of an earlier run held (or found
    // none to take): a run reads it at its first Get only.
    bool isIndexRead() const { return indexRead; }
    void setIndexRead() { indexRead = true; }
    // Whether listings changed what the cache holds since it was last read from or written to
    // the index file: a Get that changed nothing writes nothing.
    bool isChangedSinceIndexed() const { return changedSinceIndexed; }
    void setChangedSinceIndexed(bool changed) { changedSinceIndexed = changed; }

    // Whether what was read from a file of this identity may be kept, for a listing that began at
    // start (a time taken from the wall clock before the file was looked at).
    static bool isSettled(const FileIdentity& identity, const timespec& start);
    timespec now() const { return wallClock(); }

    // How many archives listings using this cache have opened; the others came from memory.
    std::size_t archivesRead() const { return reads; }
    void countReads(std::size_t count) { reads += count; }
    // How many times listings using this cache have read a folder's entries.
    std::size_t foldersRead() const { return folderReads; }
    void countFolderRead() { ++folderReads; }

    static timespec systemClock();

private:
    Clock wallClock;
    Folders folders;
    std::size_t reads = 0;
    std::size_t folderReads = 0;
    bool indexRead = false;
    bool changedSinceIndexed = false;
};

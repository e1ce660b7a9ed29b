#pragma once

#include "mapnames/MapNameCache.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

// The bytes of the file that keeps a game folder's map name cache from one run to the next, so
// that the first Get of a run looks each archive up instead of reading it.
//
// What the file says is never trusted beyond what the cache itself would trust: each entry still
// carries the identity its archive had when it was read, and a listing uses it only while the file
// at that path still has that identity. The file itself is taken whole or not at all: a wrong
// signature or format version, a checksum that does not match, a truncation, a byte that does not
// fit its place or an index of another game folder gives nothing.
//
// Layout, all numbers little-endian, counts and lengths as LEB128:
//   "TvMapIdx", the format version (u32), the CRC-32 of all that follows (u32);
//   the game folder; what listed the archives (the ZIP reader and its version, whose failures and
//   decoded names the index holds); the number of folders; for each folder: its path, whether the
//   identity of the folder its archive names came from follows (1 byte) and then that path and
//   identity, the number of archives, each archive's entry, and the art of its archives: the
//   length of their records, then the records.
// An entry is one byte of flags (what it holds, whether the device and the change time are
// written out), the archive's name and, for an archive that was kept, its identity written as
// differences from the entry before it (most archives of a folder share a device and were
// written at nearly the same time) and its map names or its failure. A kept entry may say that
// the art holds the next record for it: its files below levelshots/ and scripts/ (see
// MapNameCache::Folder::appendArtRecord), or that they failed with its maps; or that its art is
// that of the last entry with art, as archives packed alike have. A map name is written
// as how many leading characters it shares with the archive's name without ".pk3", and the rest.
// Texts are a length and UTF-8.
namespace MapNameIndex {

// Raised also when what a listing keeps of an archive changes: which entries give map names and
// how, which archives the program's own reader takes, how failures are worded.
inline constexpr std::uint32_t formatVersion = 2;

// The index of these folders of a cache, for the game folder as the program addresses it, listed
// by lister.
// What cannot be written exactly (a text that is not valid UTF-16) is left out: an archive whose
// name cannot be written is left out of its folder, which is then read again at the next first
// Get; one whose maps or failure cannot is written as not kept.
QByteArray encode(const MapNameCache::Folders& folders, const QString& gameFolder,
                  const QString& lister);

class Writer;

// The same index with its size known before its bytes, for a writer that keeps them in memory of
// its own. The folders, game folder and lister must outlive it.
class Encoding {
public:
    // What is written of the art of a folder's entries (see the .cpp).
    struct FolderPlan {
        std::size_t exactNames = 0;
        std::vector<std::uint8_t> art; // for each entry
        qsizetype artLength = 0;
    };

    // Counts the bytes: a pass over every entry.
    Encoding(const MapNameCache::Folders& folders, const QString& gameFolder,
             const QString& lister);
    // Zero when nothing can be written: a game folder or lister that UTF-8 cannot carry.
    std::size_t size() const { return bytes; }
    // Writes the index into to, which has room for size() bytes.
    void writeInto(char* to) const;

private:
    void writeBody(Writer& body) const;
    static FolderPlan planOf(const MapNameCache::Folder& folder);

    const MapNameCache::Folders& folders;
    const QString& gameFolder;
    const QString& lister;
    QStringList paths;
    std::vector<FolderPlan> plans; // for each of paths
    std::size_t bytes = 0;
};

// The folders the bytes hold, when they are a whole index of gameFolder in this format, listed by
// lister.
std::optional<MapNameCache::Folders> decode(QByteArrayView bytes, const QString& gameFolder,
                                            const QString& lister);

} // namespace MapNameIndex

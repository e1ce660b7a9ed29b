#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// Some entries of one archive (its files below levelshots/ and scripts/), packed into one block of
// bytes: what a listing keeps of tens of thousands of archives for the map art, where a list of
// names would cost an allocation and dozens of bytes of bookkeeping per entry.

// Where an entry's bytes lie, as the archive's directory says: enough to read them without
// reading the directory again. Only for entries stored or deflated, unencrypted, without ZIP64.
struct EntryLocation {
    std::uint32_t localHeader = 0; // the offset of the entry's local header
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t crc = 0;
    bool deflated = false; // else stored

    bool operator==(const EntryLocation&) const = default;
};

struct StoredEntry {
    QByteArray name;   // as the archive stores it
    qint64 index = -1; // its place in the archive's directory
    std::optional<EntryLocation> location;

    bool operator==(const StoredEntry&) const = default;
};

// Each entry is a byte saying which common folder its name starts with and how it is stored, its
// index as the gap from the entry before, its name as the bytes it shares with the name before and
// the rest, and its location; numbers as LEB128. Entries come in rising index order. The first
// name shares bytes with the archive's stem (its file name without the extension), as most
// downloaded maps name their pictures and scripts after their archive: the same stem must be
// given to read them back.
class EntryPacker {
public:
    // Packs into room, whose allocation is reused: a thread reading thousands of archives packs
    // each without allocating.
    explicit EntryPacker(QByteArray room = {}, QByteArrayView stem = {}) : out(std::move(room)) {
        out.resize(0);
        previous.append(stem.data(), stem.size());
    }

    // Entries must be added in rising index order; a name longer than any archive stores
    // (65,535 bytes) is not packed and makes the whole packing fail.
    void add(QByteArrayView name, qint64 index, const std::optional<EntryLocation>& location);
    bool failed() const { return bad; }
    // The packed entries, unless failed(): then only the room.
    QByteArray take() { return std::exchange(out, {}); }

private:
    QByteArray out;
    QVarLengthArray<char, 256> previous; // the last name without its common folder
    qint64 lastIndex = -1;
    bool bad = false;
};

namespace PackedEntries {

// The stem of the archive at path (or of the file name): the bytes of its name on disk up to
// its last ".".
QByteArray stemOf(QStringView path);
// Its length in bytes, without making it.
qsizetype stemSizeOf(QStringView path);
// The same for a name already in bytes.
QByteArrayView stemOfBytes(QByteArrayView path);

// Calls each with every entry of bytes, packed with stem, in order. False, having stopped where
// they go wrong, when the bytes are not a whole packing.
bool forEach(QByteArrayView bytes, QByteArrayView stem,
             const std::function<void(StoredEntry&&)>& each);

// Whether bytes are a whole packing with a stem of that many bytes, so that forEach will hand
// over all of them.
bool isWhole(QByteArrayView bytes, qsizetype stemSize);

} // namespace PackedEntries

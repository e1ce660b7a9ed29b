/*
 * Remembers what each archive of a folder gave, as a list of entries plus one byte store holding
 * their art records back to back. An entry points into the store by offset plus one, so whatever
 * rewrites the store must renumber the entries with it, and views handed out earlier go stale. A
 * listing looks archives up with find, then either hands over a whole new list through update or
 * edits entries in place with keepArt and finishes with settleArt.
 */
#include "mapnames/MapNameCache.h"

#include "gamefiles/PackedEntries.h"

#include <algorithm>
#include <utility>

namespace {

// Coarser than any clock a local file system stamps times with (FAT's two seconds included).
constexpr std::int64_t settleSeconds = 2;

// Kept art is found by a 32-bit place in its store; a store that would outgrow it keeps no more.
constexpr qsizetype largestStore = qsizetype(0xFFFFFFF0u);
// Below this much unused room a store is not written again.
constexpr qsizetype unusedToCompact = 64 << 10;

qsizetype recordSize(const MapNameCache::Art& art) {
    return MapNameCache::Folder::artRecordSize(art.state, art.packed.size());
}

// The record at at, checked only to lie within store: what the cache wrote itself.
bool parseRecord(QByteArrayView store, qsizetype at, MapNameCache::Art& art, qsizetype& end) {
    std::uint64_t n = 0;
    qsizetype i = at;
    // Seven bits come from each byte, lowest first, and a clear high bit ends the number. Bytes
    // 0xCA 0x01 give 74 + 128 = 202, a record with 200 packed bytes. A number still unfinished
    // after six bytes is refused.
    for (int shift = 0;; shift += 7) {
        if (i < 0 || i >= store.size() || shift > 35)
            return false;
        const auto b = std::uint8_t(store[i++]);
        n |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    if (n == 0 || n == 1) {
        art = {n == 0 ? ArtState::Skipped : ArtState::Failed, {}, i};
        end = i;
        return true;
    }
    const std::uint64_t size = n - 2;
    // Compared unsigned against the bytes left, before the narrowing to qsizetype, so the slice
    // below stays within store.
    if (size > std::uint64_t(store.size() - i))
        return false;
    art = {ArtState::Read, store.sliced(i, qsizetype(size)), i};
    end = i + qsizetype(size);
    return true;
}

} // namespace

MapNameCache::MapNameCache(Clock clock) : wallClock(std::move(clock)) {}

const MapNameCache::Kept* MapNameCache::Folder::find(std::size_t position,
                                                     const QString& name) const {
    const Kept* kept = nullptr;
    if (position < entries.size() && entries[position].name == name) {
        kept = &entries[position];
    } else {
        // Until prepareLookUp has run, byName is empty and this search finds nothing.
        const auto it = std::lower_bound(
            byName.cbegin(), byName.cend(), name,
            [this](std::uint32_t i, const QString& n) { return entries[i].name < n; });
        if (it != byName.cend() && entries[*it].name == name)
            kept = &entries[*it];
    }
    // An entry that is listed but not valid counts as absent.
    return kept && kept->valid ? kept : nullptr;
}

bool MapNameCache::Folder::holds(const std::vector<QString>& names) const {
    // With both ends given, lists of different lengths compare unequal; whether an entry is valid
    // plays no part.
    return std::equal(names.cbegin(), names.cend(), entries.cbegin(), entries.cend(),
                      [](const QString& name, const Kept& kept) { return name == kept.name; });
}

qsizetype MapNameCache::Folder::artRecordSize(ArtState state, qsizetype packedSize) {
    // Failed is written as 1, not 0, but either takes one byte, so the size comes out the same.
    std::uint64_t n = state == ArtState::Read ? std::uint64_t(packedSize) + 2 : 0;
    qsizetype size = 1;
    for (; n >= 0x80; n >>= 7)
        ++size;
    return size + (state == ArtState::Read ? packedSize : 0);
}

char* MapNameCache::Folder::writeArtRecord(char* to, ArtState state, QByteArrayView packed) {
    std::uint64_t n = state == ArtState::Skipped  ? 0
                      : state == ArtState::Failed ? 1
                                                  : std::uint64_t(packed.size()) + 2;
    for (; n >= 0x80; n >>= 7)
        *to++ = char(n | 0x80);
    *to++ = char(n);
    if (state == ArtState::Read)
        to = std::copy(packed.begin(), packed.end(), to);
    return to;
}

void MapNameCache::Folder::appendArtRecord(QByteArray& to, ArtState state, QByteArrayView packed) {
    const qsizetype at = to.size();
    // The resize may move the bytes, so the write pointer is taken after it, and packed must not
    // be a view into the array being extended.
    to.resize(at + artRecordSize(state, packed.size()));
    writeArtRecord(to.data() + at, state, packed);
}

bool MapNameCache::Folder::readArtRecord(QByteArrayView store, qsizetype at, const QString& name,
                                         Art& art, qsizetype& end) {
    return parseRecord(store, at, art, end) &&
           (art.state != ArtState::Read ||
            PackedEntries::isWhole(art.packed, PackedEntries::stemSizeOf(name)));
}

MapNameCache::Art MapNameCache::Folder::artRecordAt(QByteArrayView store, qsizetype at) {
    Art art;
    qsizetype end = 0;
    if (!parseRecord(store, at, art, end))
        return {};
    return art;
}

MapNameCache::Art MapNameCache::Folder::artOf(const Kept& entry) const {
    if (entry.art == 0)
        return {};
    return artRecordAt(store, qsizetype(entry.art) - 1);
}

// Appends the new record and leaves the old one in the store as unused bytes, which settleArt
// later counts. When the art is Unknown or the store would grow too large, the entry ends up with
// no art.
void MapNameCache::Folder::keepArt(std::size_t position, const Art& read) {
    Kept& entry = entries[position];
    entry.art = 0;
    if (read.state == ArtState::Unknown || store.size() + recordSize(read) > largestStore)
        return;
    // Taken before the append: the record starts at the current size, so the first one in an empty
    // store gets 1, leaving 0 free to mean none.
    entry.art = std::uint32_t(store.size() + 1);
    appendArtRecord(store, read.state, read.packed);
}

void MapNameCache::Folder::settleArt() {
    qsizetype used = 0;
    for (const Kept& entry : entries)
        if (const Art art = artOf(entry); art.state != ArtState::Unknown)
            used += recordSize(art);
    const qsizetype unused = store.size() - used;
    // Both limits must be passed. In a store of 200 KiB, 110 KiB unused leads to a rewrite, while
    // 80 KiB is tolerated because it is less than half.
    if (unused > unusedToCompact && unused > store.size() / 2)
        compactArt(used);
    else if (store.capacity() > store.size() + store.size() / 8)
        store.squeeze();
}

void MapNameCache::Folder::compactArt(qsizetype used) {
    QByteArray compact;
    compact.reserve(used);
    for (Kept& entry : entries) {
        // The old store has to stay in place until the loop ends, and each entry's old offset must
        // be read before it is overwritten.
        const Art art = artOf(entry);
        entry.art = 0;
        if (art.state == ArtState::Unknown)
            continue;
        entry.art = std::uint32_t(compact.size() + 1);
        appendArtRecord(compact, art.state, art.packed);
    }
    store = std::move(compact);
}

bool MapNameCache::Folder::restore(std::vector<Kept>&& listed, QByteArray kept) {
    // Every record is checked before anything is moved, which is what leaves the folder untouched
    // on failure. On success the source is left as it was, for the caller to set.
    for (const Kept& entry : listed) {
        Art art;
        qsizetype end = 0;
        if (entry.art != 0 && !readArtRecord(kept, qsizetype(entry.art) - 1, entry.name, art, end))
            return false;
    }
    entries = std::move(listed);
    store = std::move(kept);
    byName = {};
    return true;
}

bool MapNameCache::Folder::operator==(const Folder& other) const {
    if (entries != other.entries || source != other.source)
        return false;
    // Entry equality ignores art, so the records are compared here by content; two folders whose
    // stores are laid out differently can still be equal.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!(artOf(entries[i]) == other.artOf(other.entries[i])))
            return false;
    return true;
}

void MapNameCache::Folder::update(std::vector<Kept>&& listed, QByteArray records,
                                  const std::vector<std::uint32_t>& recordAt) {
    // The records of what the listing read become the new store as they are; the art of the
    // entries taken from this folder is added to them from the store about to be replaced.
    QByteArray fresh = std::move(records);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        Kept& entry = listed[i];
        // The listing's own record wins over older art; recordAt may be shorter than listed.
        if (i < recordAt.size() && recordAt[i] != 0) {
            entry.art = recordAt[i];
            continue;
        }
        // Here the entry's offset still refers to the old store, so a non-zero art without a new
        // record must come from an entry copied out of this folder.
        const Art kept = artOf(entry);
        entry.art = 0;
        if (kept.state == ArtState::Unknown || fresh.size() + recordSize(kept) > largestStore)
            continue;
        entry.art = std::uint32_t(fresh.size() + 1);
        appendArtRecord(fresh, kept.state, kept.packed);
    }
    entries = std::move(listed);
    store = std::move(fresh);
    settleArt();
    // Worked out when a listing needs it, which an unchanged folder's never does: sorting tens
    // of thousands of names at each first Get would cost more than it saves.
    byName = {};
}

void MapNameCache::Folder::prepareLookUp() {
    // Equal sizes are taken to mean the index is ready, which relies on update and restore
    // emptying it whenever they replace the entries. Names must not be altered in place after
    // sorting.
    if (byName.size() == entries.size())
        return;
    byName.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        byName[i] = std::uint32_t(i);
    std::sort(byName.begin(), byName.end(), [this](std::uint32_t a, std::uint32_t b) {
        return entries[a].name < entries[b].name;
    });
}

bool MapNameCache::isSettled(const FileIdentity& identity, const timespec& start) {
    // Compared as (seconds, nanoseconds) pairs: no sum that could overflow for odd dates.
    const std::int64_t limitSeconds = std::int64_t(start.tv_sec) - settleSeconds;
    // The change must lie more than two seconds back. For a start of 100 s and 500 ns, a change at
    // 98 s and 499 ns is settled, one at 98 s and 500 ns is not.
    return identity.changedSeconds < limitSeconds ||
           (identity.changedSeconds == limitSeconds &&
            identity.changedNanoseconds < std::int64_t(start.tv_nsec));
}

timespec MapNameCache::systemClock() {
    // Zeroed first, so a failed clock call yields time zero, and then no file changed in 1970 or
    // later counts as settled.
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

/*
 * Packs archive entries into one run of bytes and walks such a run to rebuild or merely check it.
 * EntryPacker::add writes each entry relative to the one before, so both sides carry the same two
 * pieces of state: the last index and the last name without its common folder, which starts out as
 * the stem. One template, unpack, does all the reading, so forEach and isWhole accept exactly the
 * same bytes. A change to the layout in add needs its mirror image in unpack.
 */
#include "gamefiles/PackedEntries.h"

#include <algorithm>

namespace {

// The folders nearly every name kept starts with, as the game's own archives spell them.
constexpr QByteArrayView commonFolders[] = {"", "levelshots/", "scripts/"};
constexpr std::uint8_t folderMask = 3;
constexpr std::uint8_t locationShift = 2;
enum Stored : std::uint8_t { noLocation = 0, stored = 1, deflated = 2 };
// The upper four bits must be zero. Folder 3 and kind 3 fit these masks but mean nothing, so
// unpack refuses them separately.
constexpr std::uint8_t knownBits = folderMask | (3 << locationShift);
constexpr qsizetype longestName = 0xFFFF;

// Numbers go to a buffer on the stack first: a few appends per entry instead of one per byte.
char* putNumber(char* to, std::uint64_t v) {
    // Seven bits a byte, lowest first, the top bit set on all but the last: 300 becomes AC 02.
    for (; v >= 0x80; v >>= 7)
        *to++ = char(v | 0x80);
    *to++ = char(v);
    return to;
}

char* putFixed32(char* to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *to++ = char(v >> (8 * i));
    return to;
}

// Every read checks what is left; after a failure every read gives zero.
class Unpacker {
public:
    explicit Unpacker(QByteArrayView bytes) : at(bytes.data()), end(bytes.data() + bytes.size()) {}

    bool ok() const { return good; }
    bool atEnd() const { return at == end; }
    // Gives false so that a reader can return it directly as its zero.
    bool fail() { return good = false; }

    std::uint8_t byte() {
        if (!good || at == end)
            return fail();
        return std::uint8_t(*at++);
    }
    std::uint64_t number() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            // The tenth byte has room for bit 63 alone; anything above 1 would overflow or run on
            // to an eleventh byte.
            if (shift == 63 && b > 1)
                return fail();
            v |= std::uint64_t(b & 0x7f) << shift;
            // Input that ends inside a number stops here too, as byte() then gives 0; only ok()
            // tells that from a complete number.
            if (!(b & 0x80))
                return v;
        }
        return fail();
    }
    // A number that fits 32 bits.
    std::uint32_t number32() {
        const std::uint64_t v = number();
        if (v > 0xFFFFFFFFu)
            return fail();
        return std::uint32_t(v);
    }
    std::uint32_t fixed32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }
    QByteArrayView bytes(std::uint64_t size) {
        // Compared with what is left, not by advancing the pointer first, so a huge size cannot
        // carry it past the end.
        if (!good || size > std::uint64_t(end - at)) {
            fail();
            return {};
        }
        const QByteArrayView taken(at, qsizetype(size));
        at += size;
        return taken;
    }

private:
    const char* at;
    const char* end;
    bool good = true;
};

} // namespace

void EntryPacker::add(QByteArrayView name, qint64 index, const std::optional<EntryLocation>& at) {
    // One refused entry spoils the whole packing for good. A repeated index is refused like a
    // falling one, because the gap below cannot express it.
    if (bad || name.isEmpty() || name.size() > longestName || index <= lastIndex) {
        bad = true;
        return;
    }
    std::uint8_t folder = 0;
    for (std::uint8_t f = 1; f < std::size(commonFolders); ++f)
        if (name.startsWith(commonFolders[f]))
            folder = f;
    const QByteArrayView rest = name.sliced(commonFolders[folder].size());
    // With stem "q3dm1", a stored "levelshots/q3dm1.jpg" at index 0 shares 5 bytes and is written
    // as 05 00 05 04 ".jpg", then its location. A deflated "scripts/q3dm1.shader" at index 3 then
    // shares "q3dm1." and starts 0A 02 06 06 "shader".
    const auto shared =
        qsizetype(std::mismatch(rest.begin(), rest.end(), previous.begin(), previous.end()).first -
                  rest.begin());
    const std::uint8_t kind = !at ? noLocation : at->deflated ? deflated : stored;
    // The head byte and three numbers of at most ten bytes each.
    char head[1 + 3 * 10];
    char* to = head;
    *to++ = char(folder | (kind << locationShift));
    to = putNumber(to, std::uint64_t(index - lastIndex - 1));
    to = putNumber(to, std::uint64_t(shared));
    to = putNumber(to, std::uint64_t(rest.size() - shared));
    out.append(head, to - head);
    out.append(rest.sliced(shared));
    if (at) {
        char location[4 * 5 + 4];
        to = putNumber(location, at->localHeader);
        to = putNumber(to, at->uncompressedSize);
        // A stored entry's bytes are its size.
        if (at->deflated)
            to = putNumber(to, at->compressedSize);
        // Four plain bytes, since a checksum of 2^28 or more would take five as LEB128.
        to = putFixed32(to, at->crc);
        out.append(location, to - location);
    }
    // Kept without the folder, so that a script can share bytes with a picture listed just before
    // it.
    previous.resize(rest.size());
    std::copy(rest.begin(), rest.end(), previous.begin());
    lastIndex = index;
}

namespace PackedEntries {

namespace {

// The one reading of a packing; without makeNames only the names' lengths are followed (the
// stem's too), and nothing is made.
template <bool makeNames, class Each>
bool unpack(QByteArrayView bytes, QByteArrayView stem, qsizetype stemSize, Each&& each) {
    Unpacker in(bytes);
    QVarLengthArray<char, 256> previous;
    if constexpr (makeNames)
        previous.append(stem.data(), stem.size());
    // The length is tracked apart from the bytes, so that checking needs only the stem's size.
    qsizetype previousSize = stemSize;
    qint64 lastIndex = -1;
    while (in.ok() && !in.atEnd()) {
        const std::uint8_t head = in.byte();
        const std::uint8_t folder = head & folderMask;
        const std::uint8_t kind = head >> locationShift;
        const std::uint64_t gap = in.number();
        const std::uint64_t shared = in.number();
        const QByteArrayView rest = in.bytes(in.number());
        // A failed reader stays failed, so one test covers all the reads above. The shared length
        // must not exceed the previous name, or the copy below would take in bytes that were never
        // set.
        if (!in.ok() || (head & ~knownBits) != 0 || folder >= std::size(commonFolders) ||
            kind > deflated || gap > std::uint64_t(0xFFFFFFFF) ||
            shared > std::uint64_t(previousSize))
            return false;
        const qsizetype ownSize = qsizetype(shared) + rest.size();
        const qsizetype nameSize = commonFolders[folder].size() + ownSize;
        if (nameSize == 0 || nameSize > longestName)
            return false;
        StoredEntry entry;
        entry.index = lastIndex + 1 + qint64(gap);
        if (kind != noLocation) {
            EntryLocation at;
            at.deflated = kind == deflated;
            at.localHeader = in.number32();
            at.uncompressedSize = in.number32();
            at.compressedSize = at.deflated ? in.number32() : at.uncompressedSize;
            at.crc = in.fixed32();
            if (!in.ok())
                return false;
            entry.location = at;
        }
        previousSize = ownSize;
        lastIndex = entry.index;
        if constexpr (makeNames) {
            // Resizing keeps the shared bytes at the front; only what follows them is overwritten.
            previous.resize(ownSize);
            std::copy(rest.begin(), rest.end(), previous.begin() + qsizetype(shared));
            entry.name.reserve(nameSize);
            entry.name.append(commonFolders[folder]);
            entry.name.append(QByteArrayView(previous.data(), ownSize));
            each(std::move(entry));
        }
    }
    // Empty bytes come here directly and count as a whole packing of no entries.
    return in.ok();
}

} // namespace

QByteArrayView stemOfBytes(QByteArrayView path) {
    QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    // A dot in first place does not start an extension: ".pk3" stays whole, while "maps/a.b.pk3"
    // gives "a.b".
    return dot > 0 ? name.first(dot) : name;
}

QByteArray stemOf(QStringView path) {
    return stemOfBytes(path.toUtf8()).toByteArray();
}

// Must equal stemOf(path).size(), so the cut at the last slash and dot has to follow the same rule
// as stemOfBytes.
qsizetype stemSizeOf(QStringView path) {
    QStringView name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name = name.first(dot);
    // Its UTF-8, as the file system holds the name, counted without being made.
    qsizetype size = 0;
    // A surrogate pair is one character of four bytes, so its second unit is skipped; a lone
    // surrogate counts as three. "né.pk3" gives 1 + 2 = 3.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < name.size() &&
                 QChar::isLowSurrogate(name[i + 1].unicode()))
            size += 4, ++i;
        else
            size += 3;
    }
    return size;
}

bool forEach(QByteArrayView bytes, QByteArrayView stem,
             const std::function<void(StoredEntry&&)>& each) {
    // Without a callback the bytes are only checked, and no names are built.
    return each ? unpack<true>(bytes, stem, stem.size(), each)
                : unpack<false>(bytes, stem, stem.size(), [](StoredEntry&&) {});
}

bool isWhole(QByteArrayView bytes, qsizetype stemSize) {
    // The stem's bytes are not needed, so a different stem of equal length passes too; forEach
    // would then build other names from it.
    return unpack<false>(bytes, {}, stemSize, [](StoredEntry&&) {});
}

} // namespace PackedEntries

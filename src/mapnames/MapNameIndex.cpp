#include "mapnames/MapNameIndex.h"

#include <QStringView>
#include <algorithm>
#include <cstring>
#include <limits>
#include <zlib.h>

namespace MapNameIndex {

namespace {

constexpr char signature[8] = {'T', 'v', 'M', 'a', 'p', 'I', 'd', 'x'};
constexpr qsizetype headerSize = sizeof signature + 4 + 4;

// What an entry holds, in the low two bits of its flags.
enum Kind : std::uint8_t { notKept = 0, maps = 1, failure = 2 };
constexpr std::uint8_t kindMask = 3;
constexpr std::uint8_t ownDevice = 4;     // its device differs from the entry before it
constexpr std::uint8_t ownChangeTime = 8; // its change time differs from its modification time
constexpr std::uint8_t ownArt = 16;       // its folder's art holds the next record for it
constexpr std::uint8_t sameArt = 32;      // its art is that of the last entry with art
constexpr std::uint8_t knownFlags = kindMask | ownDevice | ownChangeTime | ownArt | sameArt;

// What the index says of an entry's art.
enum class ArtWritten : std::uint8_t { none, own, same };

std::uint32_t checksumOf(QByteArrayView bytes) {
    // zlib takes lengths as unsigned int: a larger index is summed in parts.
    uLong sum = crc32(0, nullptr, 0);
    const auto* at = reinterpret_cast<const Bytef*>(bytes.data());
    for (qsizetype left = bytes.size(); left > 0;) {
        const auto part = uInt(std::min<qsizetype>(left, 1 << 30));
        sum = crc32(sum, at, part);
        at += part;
        left -= part;
    }
    return std::uint32_t(sum);
}

std::uint64_t zigzag(std::int64_t v) {
    return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}

std::int64_t unzigzag(std::uint64_t u) {
    return std::int64_t((u >> 1) ^ (0 - (u & 1)));
}

// Differences wrap around instead of overflowing: any two numbers have one.
std::int64_t difference(std::int64_t a, std::int64_t b) {
    return std::int64_t(std::uint64_t(a) - std::uint64_t(b));
}

std::int64_t sum(std::int64_t a, std::int64_t b) {
    return std::int64_t(std::uint64_t(a) + std::uint64_t(b));
}

// The archive's name without its ".pk3", which most of its map names begin with.
QStringView stemOf(const QString& archive) {
    QStringView stem(archive);
    if (stem.endsWith(QLatin1String(".pk3"), Qt::CaseInsensitive))
        stem.chop(4);
    return stem;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

} // namespace

// Writes the index twice over: first only counting its bytes, then into a buffer of exactly that
// size. Tens of thousands of short texts go straight into it, without a conversion or a growing
// buffer each; and the one allocation is the size of the file, which matters on the thread that
// writes it, whose memory the rest of the program does not reuse.
class Writer {
public:
    // Counts only.
    Writer() = default;
    // Writes from to on, into room for exactly what the counting pass counted.
    explicit Writer(char* to) : to(to) {}

    std::size_t size() const { return count; }

    void put(const char* bytes, std::size_t n) {
        if (to)
            to = std::copy_n(bytes, n, to);
        count += n;
    }
    void byte(std::uint8_t b) {
        const char c = char(b);
        put(&c, 1);
    }
    void fixed32(std::uint32_t v) {
        const char le[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        put(le, 4);
    }
    void number(std::uint64_t v) {
        char leb[10];
        std::size_t n = 0;
        for (; v >= 0x80; v >>= 7)
            leb[n++] = char(v | 0x80);
        leb[n++] = char(v);
        put(leb, n);
    }
    void signedNumber(std::int64_t v) { number(zigzag(v)); }
    // Only for texts that are valid UTF-16, which UTF-8 carries exactly.
    void text(QStringView t) {
        std::size_t size = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            size += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isHighSurrogate(c) ? (++i, 4) : 3;
        }
        number(size);
        count += size;
        if (!to)
            return;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char32_t c = QChar::isHighSurrogate(t[i].unicode())
                                   ? QChar::surrogateToUcs4(t[i], t[i + 1])
                                   : t[i].unicode();
            if (c >= 0x10000)
                ++i;
            to = utf8(c, to);
        }
    }
    static char* utf8(char32_t c, char* to) {
        if (c < 0x80) {
            *to++ = char(c);
        } else if (c < 0x800) {
            *to++ = char(0xc0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            *to++ = char(0xe0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3f));
            *to++ = char(0x80 | (c & 0x3f));
        } else {
            *to++ = char(0xf0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3f));
            *to++ = char(0x80 | ((c >> 6) & 0x3f));
            *to++ = char(0x80 | (c & 0x3f));
        }
        return to;
    }

    void artRecord(const MapNameCache::Art& art) {
        const qsizetype size = MapNameCache::Folder::artRecordSize(art.state, art.packed.size());
        if (to)
            to = MapNameCache::Folder::writeArtRecord(to, art.state, art.packed);
        count += std::size_t(size);
    }

    void identity(const FileIdentity& id) {
        number(id.device);
        number(id.inode);
        signedNumber(id.size);
        signedNumber(id.modifiedSeconds);
        fixed32(std::uint32_t(id.modifiedNanoseconds));
        signedNumber(id.changedSeconds);
        fixed32(std::uint32_t(id.changedNanoseconds));
    }

private:
    char* to = nullptr;
    std::size_t count = 0;
};

namespace {

// Whether UTF-8 carries the text exactly: Qt's own check is slow for tens of thousands of names,
// nearly none of which hold a surrogate at all.
bool isExact(QStringView text) {
    const bool anySurrogate = std::any_of(text.begin(), text.end(),
                                          [](QChar c) { return (c.unicode() & 0xf800) == 0xd800; });
    return !anySurrogate || text.isValidUtf16();
}

bool isExact(const ArchiveMaps& maps) {
    const QStringList& texts = maps.texts();
    return std::all_of(texts.cbegin(), texts.cend(),
                       [](const QString& t) { return !t.isEmpty() && isExact(t); });
}

void writeMapName(Writer& out, QStringView stem, const QString& name) {
    auto shared = qsizetype(
        std::mismatch(stem.begin(), stem.end(), name.begin(), name.end()).first - stem.begin());
    // Never between the two halves of a character: each part must be valid UTF-16 on its own.
    if (shared > 0 && QChar::isHighSurrogate(name.at(shared - 1).unicode()))
        --shared;
    out.number(std::uint64_t(shared));
    out.text(QStringView(name).sliced(shared));
}

// What a listing keeps of an archive's art: what it read, or that it failed with the maps.
bool isKeptArt(ArtState art, bool mapsFailed) {
    return art == ArtState::Read || (art == ArtState::Failed && mapsFailed);
}

bool isKept(const MapNameCache::Kept& entry) {
    return entry.valid && isExact(entry.maps);
}

// Whether the index holds the art of an entry it keeps: only as an earlier listing read it from
// the archive of that identity.

void writeEntry(Writer& out, const MapNameCache::Kept& entry, ArtWritten art,
                FileIdentity& previous) {
    const bool kept = isKept(entry);
    const bool failed = entry.maps.hasFailed();
    std::uint8_t flags = !kept ? notKept : failed ? failure : maps;
    const FileIdentity& id = entry.identity;
    const bool sameChange =
        id.changedSeconds == id.modifiedSeconds && id.changedNanoseconds == id.modifiedNanoseconds;
    if (kept && id.device != previous.device)
        flags |= ownDevice;
    if (kept && !sameChange)
        flags |= ownChangeTime;
    if (kept && art == ArtWritten::own)
        flags |= ownArt;
    if (kept && art == ArtWritten::same)
        flags |= sameArt;
    out.byte(flags);
    out.text(entry.name);
    if (!kept)
        return;
    if (flags & ownDevice)
        out.number(id.device);
    out.signedNumber(difference(std::int64_t(id.inode), std::int64_t(previous.inode)));
    out.signedNumber(id.size);
    out.signedNumber(difference(id.modifiedSeconds, previous.modifiedSeconds));
    out.fixed32(std::uint32_t(id.modifiedNanoseconds));
    if (flags & ownChangeTime) {
        out.signedNumber(difference(id.changedSeconds, id.modifiedSeconds));
        out.fixed32(std::uint32_t(id.changedNanoseconds));
    }
    previous = id;
    const QStringList& texts = entry.maps.texts();
    if (failed) {
        out.text(texts.constFirst());
        return;
    }
    const QStringList& names = texts;
    const QStringView stem = stemOf(entry.name);
    out.number(std::uint64_t(names.size()));
    for (const QString& name : names)
        writeMapName(out, stem, name);
}

// Whether the entry is written at all: an archive whose name cannot be is left out.
bool isWritten(const MapNameCache::Folder& folder, const MapNameCache::Kept& entry,
               std::size_t exactNames) {
    return exactNames == folder.inOrder().size() || isExact(entry.name);
}

std::size_t exactNamesOf(const MapNameCache::Folder& folder) {
    const std::vector<MapNameCache::Kept>& entries = folder.inOrder();
    return std::size_t(std::count_if(entries.cbegin(), entries.cend(),
                                     [](const auto& e) { return isExact(e.name); }));
}

} // namespace

// What is written of each entry's art: a record of its own, or the same as the last one written
// (archives packed alike hold the same files), or none. Worked out once for the passes that count
// and write the bytes.
Encoding::FolderPlan Encoding::planOf(const MapNameCache::Folder& folder) {
    FolderPlan plan;
    plan.exactNames = exactNamesOf(folder);
    plan.art.reserve(folder.inOrder().size());
    MapNameCache::Art last;
    for (const MapNameCache::Kept& entry : folder.inOrder()) {
        ArtWritten written = ArtWritten::none;
        if (isWritten(folder, entry, plan.exactNames) && isKept(entry)) {
            const MapNameCache::Art art = folder.artOf(entry);
            if (isKeptArt(art.state, entry.maps.hasFailed())) {
                written = last.state != ArtState::Unknown && art == last ? ArtWritten::same
                                                                         : ArtWritten::own;
                if (written == ArtWritten::own)
                    plan.artLength +=
                        MapNameCache::Folder::artRecordSize(art.state, art.packed.size());
                last = art;
            }
        }
        plan.art.push_back(std::uint8_t(written));
    }
    return plan;
}

namespace {

void writeFolder(Writer& out, const QString& path, const MapNameCache::Folder& folder,
                 const Encoding::FolderPlan& plan) {
    const std::vector<MapNameCache::Kept>& entries = folder.inOrder();
    const std::size_t exactNames = plan.exactNames;
    out.text(path);
    // Without all of its archives' names the folder's own identity proves nothing.
    const auto& source = folder.readFrom();
    if (exactNames == entries.size() && source && isExact(source->path)) {
        out.byte(1);
        out.text(source->path);
        out.identity(source->identity);
    } else {
        out.byte(0);
    }
    out.number(exactNames);
    FileIdentity previous;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (isWritten(folder, entries[i], exactNames))
            writeEntry(out, entries[i], ArtWritten(plan.art[i]), previous);
    // Straight from the cache's own records: no copy of them beside the index.
    out.number(std::uint64_t(plan.artLength));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (ArtWritten(plan.art[i]) == ArtWritten::own)
            out.artRecord(folder.artOf(entries[i]));
}

// Every read checks what is left; after the first failure each read gives zero and the decoder
// gives up at the next check.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : at(bytes.data()), end(bytes.data() + bytes.size()) {}

    bool ok() const { return good; }
    bool atEnd() const { return at == end; }
    qsizetype left() const { return qsizetype(end - at); }
    bool fail() { return good = false; }

    std::uint8_t byte() {
        if (!good || at == end)
            return fail();
        return std::uint8_t(*at++);
    }
    std::uint32_t fixed32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }
    std::uint64_t number() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            // The tenth byte has room for one bit only.
            if (shift == 63 && b > 1)
                return fail();
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        return fail();
    }
    std::int64_t signedNumber() { return unzigzag(number()); }
    // A count of things each taking at least minSize bytes: never more than the bytes left hold.
    qsizetype count(qsizetype minSize) {
        const std::uint64_t n = number();
        if (!good || n > std::uint64_t(left() / minSize))
            return fail();
        return qsizetype(n);
    }
    QByteArrayView bytes(qsizetype size) {
        if (!good || size > left()) {
            fail();
            return {};
        }
        const QByteArrayView taken(at, size);
        at += size;
        return taken;
    }
    QString text() {
        const QByteArrayView utf8 = textBytes();
        return isAscii(utf8) ? QString::fromLatin1(utf8) : QString::fromUtf8(utf8);
    }
    // The bytes of a text, valid UTF-8; empty after a failure.
    QByteArrayView textBytes() {
        const qsizetype size = count(1);
        const QByteArrayView utf8(at, size);
        if (!good || !(isAscii(utf8) || utf8.isValidUtf8())) {
            fail();
            return {};
        }
        at += size;
        return utf8;
    }

    FileIdentity identity() {
        FileIdentity id;
        id.device = number();
        id.inode = number();
        id.size = signedNumber();
        id.modifiedSeconds = signedNumber();
        id.modifiedNanoseconds = std::int32_t(fixed32());
        id.changedSeconds = signedNumber();
        id.changedNanoseconds = std::int32_t(fixed32());
        return id;
    }

private:
    const char* at;
    const char* end;
    bool good = true;
};

// Most map names are the archive's name and a few ASCII letters: made in one allocation.
QString joined(QStringView shared, QByteArrayView rest) {
    if (!isAscii(rest))
        return shared.toString() + QString::fromUtf8(rest);
    QString name(shared.size() + rest.size(), Qt::Uninitialized);
    QChar* to = std::copy(shared.begin(), shared.end(), name.data());
    for (char c : rest)
        *to++ = QLatin1Char(c);
    return name;
}

std::optional<MapNameCache::Kept> readEntry(Reader& in, FileIdentity& previous, std::uint8_t& art) {
    const std::uint8_t flags = in.byte();
    const std::uint8_t kind = flags & kindMask;
    MapNameCache::Kept entry;
    entry.name = in.text();
    if (!in.ok() || (flags & ~knownFlags) != 0 || kind > failure ||
        (kind == notKept && flags != notKept))
        return std::nullopt;
    if (kind == notKept)
        return entry;
    art = flags & (ownArt | sameArt);
    if (art == (ownArt | sameArt))
        return std::nullopt;
    FileIdentity id;
    id.device = (flags & ownDevice) ? in.number() : previous.device;
    id.inode = std::uint64_t(sum(std::int64_t(previous.inode), in.signedNumber()));
    id.size = in.signedNumber();
    id.modifiedSeconds = sum(previous.modifiedSeconds, in.signedNumber());
    id.modifiedNanoseconds = std::int32_t(in.fixed32());
    id.changedSeconds = id.modifiedSeconds;
    id.changedNanoseconds = id.modifiedNanoseconds;
    if (flags & ownChangeTime) {
        id.changedSeconds = sum(id.modifiedSeconds, in.signedNumber());
        id.changedNanoseconds = std::int32_t(in.fixed32());
    }
    previous = id;
    entry.identity = id;
    entry.valid = true;
    if (kind == failure) {
        const QString failed = in.text();
        if (failed.isEmpty())
            return std::nullopt;
        entry.maps.setFailure(failed);
        return in.ok() ? std::optional(std::move(entry)) : std::nullopt;
    }
    const QStringView stem = stemOf(entry.name);
    // Each name takes at least its shared length and its rest's length.
    const qsizetype count = in.count(2);
    QStringList names;
    names.reserve(count);
    for (qsizetype i = 0; i < count && in.ok(); ++i) {
        const std::uint64_t number = in.number();
        const QByteArrayView rest = in.textBytes();
        if (number > std::uint64_t(stem.size()))
            return std::nullopt;
        const QStringView shared = stem.first(qsizetype(number));
        // An empty name is never listed; one cut inside a character is never written.
        if ((shared.isEmpty() && rest.isEmpty()) ||
            (!shared.isEmpty() && shared.back().isHighSurrogate()))
            return std::nullopt;
        names.append(joined(shared, rest));
    }
    if (!in.ok())
        return std::nullopt;
    entry.maps.setNames(std::move(names));
    return entry;
}

std::optional<MapNameCache::Folder> readFolder(Reader& in) {
    MapNameCache::Folder folder;
    const std::uint8_t hasSource = in.byte();
    if (hasSource > 1)
        return std::nullopt;
    if (hasSource == 1) {
        MapNameCache::Folder::ReadFrom source;
        source.path = in.text();
        source.identity = in.identity();
        folder.setReadFrom(std::move(source));
    }
    // Each entry takes at least its flags and its name's length.
    const qsizetype count = in.count(2);
    std::vector<MapNameCache::Kept> entries;
    entries.reserve(std::size_t(count));
    std::vector<std::pair<std::size_t, std::uint8_t>> withArt;
    FileIdentity previous;
    for (qsizetype i = 0; i < count && in.ok(); ++i) {
        std::uint8_t art = 0;
        std::optional<MapNameCache::Kept> entry = readEntry(in, previous, art);
        if (!entry)
            return std::nullopt;
        if (art != 0)
            withArt.push_back({entries.size(), art});
        entries.push_back(std::move(*entry));
    }
    // The art: one record for each entry with its own, in their order, and nothing more.
    const QByteArrayView written = in.bytes(in.count(1));
    if (!in.ok())
        return std::nullopt;
    QByteArray records = written.toByteArray();
    qsizetype at = 0;
    std::uint32_t last = 0;
    ArtState lastState = ArtState::Unknown;
    for (const auto& [i, art] : withArt) {
        if (art == sameArt) {
            // The art of the last entry with art, which a listing keeps for this one too.
            if (last == 0 || !isKeptArt(lastState, entries[i].maps.hasFailed()))
                return std::nullopt;
            entries[i].art = last;
            continue;
        }
        const MapNameCache::Art record = MapNameCache::Folder::artRecordAt(records, at);
        if (at >= std::numeric_limits<std::uint32_t>::max() ||
            !isKeptArt(record.state, entries[i].maps.hasFailed()))
            return std::nullopt;
        last = std::uint32_t(at + 1);
        lastState = record.state;
        entries[i].art = last;
        at = record.at + record.packed.size();
    }
    if (at != records.size() || !folder.restore(std::move(entries), std::move(records)))
        return std::nullopt;
    return folder;
}

} // namespace

Encoding::Encoding(const MapNameCache::Folders& folders, const QString& gameFolder,
                   const QString& lister)
    : folders(folders), gameFolder(gameFolder), lister(lister) {
    if (!isExact(gameFolder) || !isExact(lister))
        return;
    // In a fixed order, so that the same cache always gives the same bytes.
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        if (isExact(it.key()))
            paths.append(it.key());
    paths.sort();
    plans.reserve(std::size_t(paths.size()));
    for (const QString& path : paths)
        plans.push_back(planOf(*folders.constFind(path)));
    Writer counting;
    writeBody(counting);
    bytes = std::size_t(headerSize) + counting.size();
}

void Encoding::writeBody(Writer& body) const {
    body.text(gameFolder);
    body.text(lister);
    body.number(std::uint64_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        writeFolder(body, paths[i], *folders.constFind(paths[i]), plans[std::size_t(i)]);
}

void Encoding::writeInto(char* to) const {
    if (bytes == 0)
        return;
    Writer body(to + headerSize);
    writeBody(body);
    Writer header(to);
    header.put(signature, sizeof signature);
    header.fixed32(formatVersion);
    header.fixed32(checksumOf(QByteArrayView(to + headerSize, qsizetype(bytes) - headerSize)));
}

QByteArray encode(const MapNameCache::Folders& folders, const QString& gameFolder,
                  const QString& lister) {
    const Encoding encoding(folders, gameFolder, lister);
    QByteArray out(qsizetype(encoding.size()), Qt::Uninitialized);
    encoding.writeInto(out.data());
    return out;
}

std::optional<MapNameCache::Folders> decode(QByteArrayView bytes, const QString& gameFolder,
                                            const QString& lister) {
    if (bytes.size() < headerSize || std::memcmp(bytes.data(), signature, sizeof signature) != 0)
        return std::nullopt;
    Reader header(bytes.sliced(sizeof signature, 8));
    const std::uint32_t version = header.fixed32();
    const std::uint32_t checksum = header.fixed32();
    const QByteArrayView body = bytes.sliced(headerSize);
    if (version != formatVersion || checksum != checksumOf(body))
        return std::nullopt;

    Reader in(body);
    if (in.text() != gameFolder || in.text() != lister || !in.ok())
        return std::nullopt;
    // Each folder takes at least its path's length, its source flag and its count.
    const qsizetype count = in.count(3);
    MapNameCache::Folders folders;
    folders.reserve(count);
    for (qsizetype i = 0; i < count && in.ok(); ++i) {
        QString path = in.text();
        std::optional<MapNameCache::Folder> folder = readFolder(in);
        if (!folder || folders.contains(path))
            return std::nullopt;
        folders.emplace(std::move(path), std::move(*folder));
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return folders;
}

} // namespace MapNameIndex

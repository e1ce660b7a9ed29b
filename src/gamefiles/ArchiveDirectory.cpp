#include "gamefiles/ArchiveDirectory.h"

#include "base/Characters.h"
#include "base/Descriptor.h"
#include "gamefiles/PackedEntries.h"
#include "gamefiles/ZipDirectory.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArchiveDirectory {

namespace {

constexpr std::uint16_t encryptedFlags = 0x0001 | 0x0040; // traditional and strong encryption
constexpr std::uint16_t storedMethod = 0;
constexpr std::uint16_t deflatedMethod = 8;
constexpr std::uint32_t zip64Marker = 0xFFFFFFFF;

// Where the entry's bytes lie, for the entries a reader of its own can unpack: stored or
// deflated, not encrypted, without ZIP64 fields; libzip reads any other.
std::optional<EntryLocation> locationOf(const ZipDirectory::Entry& e) {
    if ((e.flags & encryptedFlags) || (e.method != storedMethod && e.method != deflatedMethod) ||
        e.compressedSize == zip64Marker || e.uncompressedSize == zip64Marker ||
        e.localHeader == zip64Marker ||
        (e.method == storedMethod && e.compressedSize != e.uncompressedSize))
        return std::nullopt;
    return EntryLocation{e.localHeader, e.compressedSize, e.uncompressedSize, e.crc,
                         e.method == deflatedMethod};
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The name the archive is opened by: its name in its open folder, or its whole path.
QByteArray openedName(const ArchivePlace& place) {
    return QFile::encodeName(place.folderFd >= 0 ? place.name : place.path());
}

int openArchive(const ArchivePlace& place, const QByteArray& name) {
    // Non-blocking, so that a named pipe called "x.pk3" cannot hang the reader; no effect on
    // files.
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (place.folderFd >= 0)
        return ::openat(place.folderFd, name.constData(), flags);
    return ::open(name.constData(), flags);
}

// The stored names below folders among names, in their order, without locations: what libzip
// tells of an archive.
std::optional<QByteArray> packNames(const std::vector<QByteArray>& names,
                                    const std::vector<QByteArray>& folders, QByteArrayView stem) {
    EntryPacker packer({}, stem);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (isBelow(names[i], folders))
            packer.add(names[i], qint64(i), std::nullopt);
    if (packer.failed())
        return std::nullopt;
    return packer.take();
}

} // namespace

const std::vector<QByteArray>& artFolders() {
    static const std::vector<QByteArray> folders = {"levelshots/", "scripts/"};
    return folders;
}

bool isBelow(QByteArrayView storedName, const std::vector<QByteArray>& folders) {
    if (storedName.isEmpty() || storedName.endsWith('/'))
        return false;
    return std::any_of(folders.begin(), folders.end(), [&](const QByteArray& folder) {
        return storedName.size() >= folder.size() &&
               std::equal(folder.begin(), folder.end(), storedName.begin(), [](char f, char c) {
                   return f == (c == '\\' ? '/' : asciiLowerByte(c));
               });
    });
}

ArchiveRead readPlain(const ArchivePlace& place, const std::vector<QByteArray>& folders, bool maps,
                      QByteArray room) {
    ArchiveRead read;
    read.wantsMaps = maps;
    read.mapsLeft = maps;
    read.art = std::move(room);
    const bool wantArt = !folders.empty();
    const QByteArray name = openedName(place);
    const Descriptor file(openArchive(place, name));
    struct stat st {};
    if (file.fd < 0) {
        // Also what a name that is not valid in the file system's encoding comes to.
        if (errno == ENOENT && wantArt)
            read.artState = ArtState::Skipped;
        return read;
    }
    if (fstat(file.fd, &st) != 0)
        return read;
    if (S_ISDIR(st.st_mode) && wantArt)
        read.artState = ArtState::Skipped;
    if (!S_ISREG(st.st_mode))
        return read;
    read.ownIdentity = FileIdentity::of(st);
    // What the walk hands each entry to, behind one pointer: small enough for std::function to
    // hold without an allocation per archive.
    struct Collect {
        EntryPacker packer;
        const std::vector<QByteArray>& folders;
        // Most entries are told apart by their first letter alone.
        std::array<bool, 256> firsts{};
    } collect{EntryPacker(std::move(read.art), PackedEntries::stemOfBytes(name)), folders};
    ZipDirectory::Visit visit;
    if (wantArt) {
        for (const QByteArray& folder : folders) {
            if (folder.isEmpty()) {
                collect.firsts.fill(true);
                break;
            }
            const auto c = std::uint8_t(folder.front());
            collect.firsts[c] = true;
            collect.firsts[std::uint8_t(asciiUpper(char(c)))] = true;
            if (c == '/')
                collect.firsts[std::uint8_t('\\')] = true;
        }
        visit = [c = &collect](const ZipDirectory::Entry& entry) {
            if (!entry.name.isEmpty() && c->firsts[std::uint8_t(entry.name.front())] &&
                isBelow(entry.name, c->folders))
                c->packer.add(entry.name, entry.index, locationOf(entry));
        };
    }
    std::optional<ZipDirectory::Walk> walked =
        ZipDirectory::walk(file.fd, std::uint64_t(st.st_size), visit, maps);
    if (wantArt && walked && !collect.packer.failed())
        read.artState = ArtState::Read;
    read.art = collect.packer.take();
    if (!walked)
        return read;
    if (!maps) {
        read.identity = read.ownIdentity;
    } else if (walked->mapEntries) {
        read.mapEntries = *std::move(walked->mapEntries);
        read.mapsLeft = false;
        read.identity = read.ownIdentity;
    }
    return read;
}

bool isLeft(const ArchiveRead& read, const std::vector<QByteArray>& folders) {
    return read.mapsLeft || (!folders.empty() && read.artState == ArtState::Unknown);
}

void finishReading(ArchiveRead& read, const ArchivePlace& place,
                   const std::vector<QByteArray>& folders, ZipReader& reader) {
    if (!isLeft(read, folders))
        return;
    try {
        reader.open(place.path());
        // Changed since this program's reader read it: nothing of that read is this file's.
        if (read.ownIdentity && reader.identity() != read.ownIdentity) {
            read.mapsLeft = read.wantsMaps;
            if (read.artState == ArtState::Read)
                read.artState = ArtState::Unknown;
        }
        if (read.mapsLeft) {
            read.mapEntries = reader.mapEntries();
            read.identity = reader.identity();
            read.mapsLeft = false;
        }
    } catch (const ArchiveError& e) {
        read.failure = e;
        read.mapEntries = {};
        read.mapsLeft = false;
        read.identity = e.isLasting() ? reader.identity() : std::nullopt;
        if (read.artState == ArtState::Unknown && !folders.empty()) {
            read.artState = ArtState::Failed;
            read.artFailure = e;
        }
        reader.close();
        return;
    }
    if (read.artState == ArtState::Unknown && !folders.empty()) {
        try {
            std::optional<QByteArray> packed =
                packNames(reader.storedEntryNames(), folders, PackedEntries::stemOf(place.name));
            if (!packed)
                throw ArchiveError(place.path(), QStringLiteral("Its entries cannot be kept"),
                                   false);
            read.art = *std::move(packed);
            read.artState = ArtState::Read;
        } catch (const ArchiveError& e) {
            // The map entries were read; only the art of this archive cannot be.
            read.artState = ArtState::Failed;
            read.artFailure = e;
        }
    }
    reader.close();
}

ArchiveRead read(const ArchivePlace& place, const std::vector<QByteArray>& folders) {
    ArchiveRead read = readPlain(place, folders);
    if (isLeft(read, folders)) {
        ZipReader reader;
        finishReading(read, place, folders, reader);
    }
    return read;
}

std::optional<std::vector<QByteArray>> storedNames(const QString& path) {
    const Descriptor file(openArchive(ArchivePlace{{}, path}, QFile::encodeName(path)));
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return ZipDirectory::storedNames(file.fd, std::uint64_t(st.st_size));
}

} // namespace ArchiveDirectory

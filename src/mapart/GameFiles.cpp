/*
 * Indexes loose files and archive entries in the order the game searches them, then answers
 * lookups and listings from that index. Archive directories are read or unpacked on several
 * threads, each into a slot of its own, and one thread then adds the results in order, so the
 * index needs no lock. byPath holds positions in files, so files may grow but must not be
 * reordered or shrunk. Fetching bytes is a separate step: a GameFile taken from the index tells
 * GameFileReader where to read, and the reader keeps its last archive open between calls.
 */
#include "mapart/GameFiles.h"

#include "base/Characters.h"
#include "base/Descriptor.h"
#include "base/PathIn.h"
#include "base/Spread.h"
#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/FolderSearch.h"
#include "gamefiles/LocatedEntry.h"
#include "gamefiles/SearchPath.h"
#include "gamefiles/ZipReader.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Non-blocking, so that a named pipe called like a picture cannot hang the reader.
int openForReading(const QString& path) {
    // Close-on-exec keeps the descriptor out of programs this process starts.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

std::optional<QByteArray> readLooseFile(const QString& path, qint64 maxBytes) {
    const Descriptor file(openForReading(path));
    struct stat st {};
    // Asked of the open descriptor and not of the path, so type and size belong to the very file
    // read below, even if the name passes to another file meanwhile. A file of exactly maxBytes is
    // still taken.
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    // One read may give fewer bytes than asked for, so each goes on where the last one stopped.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += qsizetype(got);
    }
    // A file that shrank while being read gives what it holds; one that grew, its first bytes.
    bytes.truncate(done);
    return bytes;
}

} // namespace

// Reads the archive's directory and hands the outcome to the other overload as an ArchiveArt. Its
// state is then Read, Skipped or Failed, not Unknown, which would send it straight back here.
GameFiles::ArchiveFiles GameFiles::filesOf(const QString& path,
                                           const std::vector<QByteArray>& below) {
    // Straight from the directory for an archive this program's reader takes, which needs no
    // libzip and none of its date conversions; through libzip for any other.
    const ArchivePlace place{{}, path};
    ArchiveRead read = ArchiveDirectory::readPlain(place, below, false);
    if (read.artState != ArtState::Read && read.artState != ArtState::Skipped) {
        ZipReader reader;
        ArchiveDirectory::finishReading(read, place, below, reader);
    }
    ArchiveArt art{path, read.artState, {}, std::move(read.art), 0, 0};
    // Taken from art.store, since read.art has been moved from by now.
    art.size = art.store.size();
    // A folder, or a name gone since the folder was read, is no archive.
    if (art.state != ArtState::Read && art.state != ArtState::Skipped) {
        // The failure met while reading the art comes first, the archive's general one stands in
        // for it, and with neither the reason stays empty.
        const std::optional<ArchiveError>& failure =
            read.artFailure ? read.artFailure : read.failure;
        art.state = ArtState::Failed;
        art.failure = path + QStringLiteral(": ") + (failure ? failure->reason() : QString());
    }
    return filesOf(art, below);
}

GameFiles::ArchiveFiles GameFiles::filesOf(const ArchiveArt& art,
                                           const std::vector<QByteArray>& below) {
    ArchiveFiles read;
    switch (art.state) {
    case ArtState::Unknown:
        return filesOf(art.path, below);
    case ArtState::Skipped:
        read.skipped = true;
        return read;
    case ArtState::Failed:
        read.failure = art.failure;
        return read;
    case ArtState::Read:
        break;
    }
    // An archive with nothing below the wanted folders must still hold an empty list: addArchive
    // takes a missing list for a failure.
    read.entries.emplace();
    const QByteArray stem = PackedEntries::stemOf(art.path);
    const bool whole = PackedEntries::forEach(art.packed(), stem, [&](StoredEntry&& entry) {
        if (ArchiveDirectory::isBelow(entry.name, below))
            read.entries->push_back(std::move(entry));
    });
    if (!whole) {
        // Never written so by a listing; read it again rather than trust part of it.
        ArchiveArt unknown = art;
        unknown.state = ArtState::Unknown;
        return filesOf(unknown, below);
    }
    return read;
}

QByteArray normalGamePath(QByteArrayView path) {
    QByteArray normal(path.data(), path.size());
    // "levelshots\Q3DM1.tga" becomes "levelshots/q3dm1.tga".
    for (char& c : normal)
        c = c == '\\' ? '/' : asciiLowerByte(c);
    return normal;
}

QString GameFile::describe() const {
    if (!inArchive())
        return path;
    // For display only: bytes that are not UTF-8 turn into replacement characters, so this text
    // cannot serve to find the entry again.
    return path + QStringLiteral(": ") + QString::fromUtf8(entry);
}

GameFiles GameFiles::scan(const QString& workingFolder, const QString& programFolder,
                          const QStringList& folders, const std::vector<QByteArray>& below,
                          int threads, const std::atomic<bool>* stop) {
    return scan(SearchPath::ofFolders(workingFolder, programFolder, folders), below, threads, stop);
}

GameFiles GameFiles::scan(const SearchPath& path, const std::vector<QByteArray>& below, int threads,
                          const std::atomic<bool>* stop) {
    // With an empty listing no folder counts as known, so fromListing searches the disk for each
    // folder's archives.
    return fromListing(path, {}, below, threads, stop);
}

GameFiles GameFiles::fromListing(const SearchPath& path, const std::vector<ListedFolderArt>& listed,
                                 const std::vector<QByteArray>& below, int threads,
                                 const std::atomic<bool>* stop) {
    // Archive entries are matched against these normalised folders, loose files against below as
    // it was given, so both forms are needed.
    std::vector<QByteArray> normalBelow;
    for (const QByteArray& folder : below)
        normalBelow.push_back(normalGamePath(folder));
    const auto folderCount = qsizetype(path.folders().size());
    GameFiles found;
    for (const SearchPath::Layer& layer : path.layers()) {
        const SearchPath::GameFolder& folder = path.folders()[std::size_t(layer.folder)];
        if (!layer.archives) {
            found.addLooseFiles(folder.searched(), below, stop);
            continue;
        }
        // The listing went through the folders as the list shows them, the last searched first.
        const qsizetype listedAt = folderCount - 1 - layer.folder;
        // The sizes are compared first, which also guards the index. A listing with another number
        // of folders is not used for any of them.
        const bool known =
            qsizetype(listed.size()) == folderCount && listed[std::size_t(listedAt)].known;
        std::vector<ArchiveArt> archives;
        if (known) {
            const std::vector<ArchiveArt>& art = listed[std::size_t(listedAt)].archives;
            std::vector<QString> names;
            names.reserve(art.size());
            for (const ArchiveArt& one : art)
                names.push_back(one.path.mid(one.path.lastIndexOf(u'/') + 1));
            archives.reserve(art.size());
            // The order comes as positions in names, which match those in art, so that each
            // archive's art moves along with its name.
            for (const std::size_t i : SearchPath::archiveSearchOrder(names))
                archives.push_back(art[i]);
        } else {
            std::vector<QString> names;
            FolderSearch::search(folder.searchRoot, pathIn(folder.name, u"*.pk3"),
                                 FolderSearch::Request::AnyEntry,
                                 [&](const FolderSearch::Entry& entry) {
                                     if (!entry.isFolder && entry.exactName)
                                         names.push_back(entry.name);
                                     return true;
                                 });
            SearchPath::sortArchives(names);
            // The names were found below searchRoot, but the archives are opened below this
            // folder, and this is the path that GameFile and failures() carry.
            const QString archiveFolder = folder.read();
            // Unknown makes filesOf read the directory itself, on the threads of addArchives.
            for (const QString& name : names)
                archives.push_back({pathIn(archiveFolder, name), ArtState::Unknown, {}, {}, 0, 0});
        }
        // After a stop the layers added so far stay, while this layer's archives are left out as a
        // whole.
        if (!found.addArchives(archives, normalBelow, threads, stop))
            return found;
    }
    return found;
}

GameFiles GameFiles::fromArchives(const std::vector<SearchedFolder>& folders,
                                  const std::vector<QByteArray>& below, int threads,
                                  const std::atomic<bool>* stop) {
    std::vector<QByteArray> normalBelow;
    for (const QByteArray& folder : below)
        normalBelow.push_back(normalGamePath(folder));
    GameFiles found;
    for (const SearchedFolder& folder : folders) {
        // Loose files go in before the folder's archives because the order of adding is the order
        // of search. The archives are not sorted here, so they must come in search order.
        found.addLooseFiles(folder.looseFolder, below, stop);
        if (!found.addArchives(folder.archives, normalBelow, threads, stop))
            return found;
    }
    return found;
}

bool GameFiles::addArchives(const std::vector<ArchiveArt>& archives,
                            const std::vector<QByteArray>& normalBelow, int threads,
                            const std::atomic<bool>* stop) {
    // Relaxed is enough, since the flag only asks for an end and guards no other data. A null stop
    // means the work runs through.
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    // Unpacking, and reading the directories the listing did not, is nearly all system calls and
    // small copies, which the cores share; the files are then added in the order given whatever
    // the order they were read in.
    std::vector<ArchiveFiles> read(archives.size());
    // read has its full size before the threads start and each call writes its own element, so no
    // lock is needed.
    spread(archives.size(), threads, [&](std::size_t i) {
        if (!stopped())
            read[i] = filesOf(archives[i], normalBelow);
    });
    // Must come before the adding: slots passed over after a stop hold no entries and would be
    // recorded as failures without a reason.
    if (stopped())
        return false;
    for (std::size_t i = 0; i < archives.size(); ++i)
        addArchive(archives[i].path, std::move(read[i]));
    return true;
}

void GameFiles::addArchive(const QString& path, ArchiveFiles read) {
    // Tested first, because a skipped archive has no entries either and would otherwise land in
    // the failures.
    if (read.skipped)
        return;
    if (!read.entries) {
        failed.append(read.failure);
        return;
    }
    const auto place = qint32(places.size());
    places.push_back({path, true});
    for (StoredEntry& entry : *read.entries)
        add(place, entry.index, std::move(entry.name), entry.location);
}

void GameFiles::addLooseFiles(const QString& folder, const std::vector<QByteArray>& below,
                              const std::atomic<bool>* stop) {
    const auto place = qint32(places.size());
    places.push_back({folder, false});
    for (const QByteArray& sub : below) {
        // The game opens a loose file by its path as written, so only the folder of exactly that
        // name holds any.
        QDirIterator it(pathIn(folder, QFile::decodeName(sub)),
                        QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // The files added so far stay in the index.
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            const QString file = it.next();
            // Drops the folder and the "/" after it: below "/games/baseq3",
            // "/games/baseq3/levelshots/a.tga" is stored as "levelshots/a.tga".
            add(place, -1, QFile::encodeName(file.mid(folder.size() + 1)));
        }
    }
}

// Appends one file to the index, so calls must come in search order, with all entries of one
// archive together: the test for a repeated path looks at the last answer alone. Loose files have
// index -1 and do not replace each other, so two whose names differ in case both stay for find to
// choose from.
void GameFiles::add(qint32 place, qint64 index, QByteArray stored,
                    const std::optional<EntryLocation>& location) {
    const auto at = qint32(files.size());
    // The key is made before stored is moved into files.
    std::vector<qint32>& answers = byPath[normalGamePath(stored)];
    // An entry that a later one of its archive replaces in byPath still stays in files, so size()
    // counts it.
    files.push_back({place, index, std::move(stored), location});
    // Of two entries of one archive for the same path the game takes the later: it puts each
    // entry at the head of its hash chain.
    if (index >= 0 && !answers.empty() && files[std::size_t(answers.back())].place == place)
        answers.back() = at;
    else
        answers.push_back(at);
}

GameFile GameFiles::fileOf(const Found& found) const {
    const Place& place = places[std::size_t(found.place)];
    if (place.archive)
        return {place.path, found.stored, found.index, found.location};
    // The index of -1 is what makes inArchive() false, and the stored path is joined to its folder
    // again to give one that can be opened.
    return {pathIn(place.path, QFile::decodeName(found.stored)), {}, -1, std::nullopt};
}

std::optional<GameFile> GameFiles::find(QByteArrayView gamePath) const {
    const auto it = byPath.constFind(normalGamePath(gamePath));
    if (it == byPath.cend())
        return std::nullopt;
    for (const qint32 at : *it) {
        const Found& found = files[std::size_t(at)];
        // All answers share the normalised path, but a loose file must match byte for byte. Asked
        // for "levelshots/q3dm1.tga", a loose "levelshots/Q3DM1.tga" is passed over and an
        // archive's entry further down the order is returned.
        if (found.index >= 0 || found.stored == gamePath)
            return fileOf(found);
    }
    return std::nullopt;
}

QList<QByteArray> GameFiles::list(QByteArrayView folder, QByteArrayView extension) const {
    // The "/" is added here, so folder comes without one.
    const QByteArray prefix = normalGamePath(folder) + '/';
    const QByteArray ending = normalGamePath(extension);
    QList<QByteArray> names;
    QSet<QByteArray> seen;
    for (const Found& found : files) {
        // Matching is done on the normalised path, and a further "/" after the prefix rules out
        // subfolders: "scripts/old/a.arena" is not listed for "scripts".
        const QByteArray normal = normalGamePath(found.stored);
        if (!normal.startsWith(prefix) || !normal.endsWith(ending) ||
            normal.indexOf('/', prefix.size()) >= 0)
            continue;
        QByteArray name = found.stored.sliced(prefix.size());
        // The spelling found first is the one returned; later ones that differ in case alone are
        // dropped.
        if (!seen.contains(normalGamePath(name))) {
            seen.insert(normalGamePath(name));
            names.append(std::move(name));
        }
    }
    return names;
}

std::optional<QByteArray> readGameFile(const GameFile& file, qint64 maxBytes) {
    // This reader lasts for one call, so the next call opens its archive anew; for a run of files,
    // keep one GameFileReader.
    return GameFileReader().read(file, maxBytes);
}

std::optional<QByteArray> GameFileReader::read(const GameFile& file, qint64 maxBytes) {
    if (!file.inArchive())
        return readLooseFile(file.path, maxBytes);
    // Set when libzip could not open the archive. Tested before both ways of reading, so further
    // files of that archive cost no new attempt.
    if (file.path == failedPath)
        return std::nullopt;
    if (file.location && openFile(file.path)) {
        LocatedEntry::Result read =
            LocatedEntry::read(this->file.fd, file.entry, *file.location, maxBytes);
        if (read.outcome == LocatedEntry::Outcome::Read)
            return std::move(read.bytes);
        // Final, because the limit holds for libzip as well. Other outcomes fall through to
        // libzip, which finds the entry from the archive's own directory.
        if (read.outcome == LocatedEntry::Outcome::TooLarge)
            return std::nullopt;
    }
    return readThroughLibzip(file, maxBytes);
}

bool GameFileReader::openFile(const QString& path) {
    // filePath is set even when opening fails, so the path alone does not prove that the archive
    // is open.
    if (file.fd >= 0 && filePath == path)
        return true;
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
    filePath = path;
    // Archives one after another mostly lie in one folder: opened by name in it, each spares the
    // kernel the walk of the whole path.
    const qsizetype slash = path.lastIndexOf(u'/');
    // Empty for a path without a slash or directly below the root; the archive is then opened by
    // its whole path.
    const QString folderPath = slash > 0 ? path.first(slash) : QString();
    if (folderPath != this->folderPath) {
        if (folder.fd >= 0)
            ::close(folder.fd);
        // If the folder cannot be opened, folderPath is remembered all the same, and archives in
        // it are opened by their whole path without trying the folder again.
        folder.fd = folderPath.isEmpty() ? -1
                                         : ::open(QFile::encodeName(folderPath).constData(),
                                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        this->folderPath = folderPath;
    }
    // Not checked to be a regular file, which would cost a sixth of the read: anything else
    // refuses pread (a pipe, a folder) or gives bytes that are not the local header asked for.
    file.fd = folder.fd >= 0
                  ? ::openat(folder.fd, QFile::encodeName(path.sliced(slash + 1)).constData(),
                             O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                  : openForReading(path);
    if (file.fd >= 0)
        ++opened;
    return file.fd >= 0;
}

std::optional<QByteArray> GameFileReader::readThroughLibzip(const GameFile& file, qint64 maxBytes) {
    // The libzip reader stays on its archive apart from the descriptor in file, so switching
    // between the two ways of reading closes neither.
    if (!reader.isOpen() || reader.path() != file.path) {
        try {
            ++opened;
            reader.open(file.path);
        } catch (const ArchiveError&) {
            // The error ends here: callers get nothing instead of an exception, and the path is
            // kept so that read can refuse it at once.
            failedPath = file.path;
            return std::nullopt;
        }
        // Opening another archive forgets the failed one, which may then be tried again.
        failedPath.clear();
    }
    return reader.readEntry(file.index, file.entry, maxBytes);
}

#include "mapart/GameFiles.h"

#include "base/Characters.h"
#include "base/Descriptor.h"
#include "base/PathIn.h"
#include "base/Spread.h"
#include "gamefiles/FolderSearch.h"
#include "gamefiles/SearchPath.h"
#include "gamefiles/ZipDirectory.h"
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
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool isBelow(const QByteArray& normal, const std::vector<QByteArray>& below) {
    return std::any_of(below.begin(), below.end(),
                       [&](const QByteArray& folder) { return normal.startsWith(folder); });
}

// Every entry's stored name: straight from the directory for a plain archive, which needs no
// libzip and none of its date conversions; through libzip for any other.
std::optional<std::vector<QByteArray>> storedNamesOf(const QString& path, QString& problem) {
    {
        const Descriptor file(openForReading(path));
        struct stat st {};
        if (file.fd >= 0 && fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode))
            if (auto names = ZipDirectory::storedNames(file.fd, std::uint64_t(st.st_size)))
                return names;
    }
    try {
        ZipReader reader;
        reader.open(path);
        return reader.storedEntryNames();
    } catch (const ArchiveError& e) {
        problem = e.reason();
        return std::nullopt;
    }
}

std::optional<QByteArray> readLooseFile(const QString& path, qint64 maxBytes) {
    const Descriptor file(openForReading(path));
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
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

GameFiles::ArchiveFiles GameFiles::filesOf(const QString& path,
                                           const std::vector<QByteArray>& below) {
    ArchiveFiles read;
    const std::optional<std::vector<QByteArray>> names = storedNamesOf(path, read.problem);
    if (!names)
        return read;
    read.names.emplace();
    for (std::size_t i = 0; i < names->size(); ++i) {
        const QByteArray& name = (*names)[i];
        if (!name.endsWith('/') && isBelow(normalGamePath(name), below))
            read.names->emplace_back(qint64(i), name);
    }
    return read;
}

QByteArray normalGamePath(QByteArrayView path) {
    QByteArray normal(path.data(), path.size());
    for (char& c : normal)
        c = c == '\\' ? '/' : asciiLowerByte(c);
    return normal;
}

QString GameFile::describe() const {
    if (!inArchive())
        return path;
    return path + QStringLiteral(": ") + QString::fromUtf8(entry);
}

GameFiles GameFiles::scan(const QString& workingFolder, const QString& programFolder,
                          const QStringList& folders, const std::vector<QByteArray>& below,
                          int threads, const std::atomic<bool>* stop) {
    return scan(SearchPath::ofFolders(workingFolder, programFolder, folders), below, threads, stop);
}

GameFiles GameFiles::scan(const SearchPath& path, const std::vector<QByteArray>& below, int threads,
                          const std::atomic<bool>* stop) {
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    std::vector<QByteArray> normalBelow;
    for (const QByteArray& folder : below)
        normalBelow.push_back(normalGamePath(folder));
    GameFiles found;
    for (const SearchPath::Layer& layer : path.layers()) {
        const SearchPath::GameFolder& folder = path.folders()[std::size_t(layer.folder)];
        if (!layer.archives) {
            found.addLooseFiles(folder.searched(), below, stop);
            continue;
        }
        std::vector<QString> archives;
        FolderSearch::search(folder.searchRoot, pathIn(folder.name, u"*.pk3"),
                             FolderSearch::Request::AnyEntry,
                             [&](const FolderSearch::Entry& entry) {
                                 if (!entry.isFolder && entry.exactName)
                                     archives.push_back(entry.name);
                                 return true;
                             });
        SearchPath::sortArchives(archives);
        const QString archiveFolder = folder.read();
        for (QString& archive : archives)
            archive = pathIn(archiveFolder, archive);
        // Reading the directories is nearly all system calls, which two cores do twice as fast;
        // the files are then added in search order whatever the order they were read in.
        std::vector<ArchiveFiles> read(archives.size());
        spread(archives.size(), threads, [&](std::size_t i) {
            if (!stopped())
                read[i] = filesOf(archives[i], normalBelow);
        });
        if (stopped())
            return found;
        for (std::size_t i = 0; i < archives.size(); ++i)
            found.addArchive(archives[i], std::move(read[i]));
    }
    return found;
}

void GameFiles::addArchive(const QString& path, ArchiveFiles read) {
    if (!read.names) {
        failed.append(path + QStringLiteral(": ") + read.problem);
        return;
    }
    const auto place = qint32(places.size());
    places.push_back({path, true});
    for (auto& [index, name] : *read.names)
        add(place, index, std::move(name));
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
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            const QString file = it.next();
            add(place, -1, QFile::encodeName(file.mid(folder.size() + 1)));
        }
    }
}

void GameFiles::add(qint32 place, qint64 index, QByteArray stored) {
    const auto at = qint32(files.size());
    std::vector<qint32>& answers = byPath[normalGamePath(stored)];
    files.push_back({place, index, std::move(stored)});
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
        return {place.path, found.stored, found.index};
    return {pathIn(place.path, QFile::decodeName(found.stored)), {}, -1};
}

std::optional<GameFile> GameFiles::find(QByteArrayView gamePath) const {
    const auto it = byPath.constFind(normalGamePath(gamePath));
    if (it == byPath.cend())
        return std::nullopt;
    for (const qint32 at : *it) {
        const Found& found = files[std::size_t(at)];
        if (found.index >= 0 || found.stored == gamePath)
            return fileOf(found);
    }
    return std::nullopt;
}

QList<QByteArray> GameFiles::list(QByteArrayView folder, QByteArrayView extension) const {
    const QByteArray prefix = normalGamePath(folder) + '/';
    const QByteArray ending = normalGamePath(extension);
    QList<QByteArray> names;
    QSet<QByteArray> seen;
    for (const Found& found : files) {
        const QByteArray normal = normalGamePath(found.stored);
        if (!normal.startsWith(prefix) || !normal.endsWith(ending) ||
            normal.indexOf('/', prefix.size()) >= 0)
            continue;
        QByteArray name = found.stored.sliced(prefix.size());
        if (!seen.contains(normalGamePath(name))) {
            seen.insert(normalGamePath(name));
            names.append(std::move(name));
        }
    }
    return names;
}

std::optional<QByteArray> readGameFile(const GameFile& file, qint64 maxBytes) {
    return GameFileReader().read(file, maxBytes);
}

std::optional<QByteArray> GameFileReader::read(const GameFile& file, qint64 maxBytes) {
    if (!file.inArchive())
        return readLooseFile(file.path, maxBytes);
    if (file.path == failedPath)
        return std::nullopt;
    if (!reader.isOpen() || reader.path() != file.path) {
        try {
            ++opened;
            reader.open(file.path);
        } catch (const ArchiveError&) {
            failedPath = file.path;
            return std::nullopt;
        }
        failedPath.clear();
    }
    return reader.readEntry(file.index, file.entry, maxBytes);
}

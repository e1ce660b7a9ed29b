#include "mapnames/MapNameIndexFile.h"

#include "base/AtomicFile.h"
#include "base/PathIn.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapNameIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <sys/mman.h>
#include <utility>

namespace {

// Memory of its own for the index's bytes, given back to the system as soon as they are written.
// From malloc, a thread that is not the window's would keep the file's size in an arena of its
// own, which the rest of the program never reuses: a Get of tens of thousands of archives after
// another grew the process by megabytes.
class MappedBytes {
public:
    explicit MappedBytes(std::size_t size)
        : size(size), at(size == 0 ? nullptr
                                   : ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;
    ~MappedBytes() {
        if (at && at != MAP_FAILED)
            ::munmap(at, size);
    }
    char* data() const { return at && at != MAP_FAILED ? static_cast<char*>(at) : nullptr; }

private:
    std::size_t size;
    void* at;
};

bool writeIndex(const QString& file, const MapNameCache::Folders& folders,
                const QString& gameFolder, const QString& lister) {
    const MapNameIndex::Encoding encoding(folders, gameFolder, lister);
    const MappedBytes bytes(encoding.size());
    if (!bytes.data())
        return false;
    encoding.writeInto(bytes.data());
    return !writeFileAtomically(file,
                                QByteArray::fromRawData(bytes.data(), qsizetype(encoding.size())));
}

} // namespace

MapNameIndexFile::MapNameIndexFile(QString cacheFolder, QString gameFolder)
    : cacheFolder(std::move(cacheFolder)), gameFolder(std::move(gameFolder)) {}

MapNameIndexFile::~MapNameIndexFile() {
    try {
        finishWriting();
    } catch (...) {
        // The write is lost, as one refused by the disk; the next run writes the index again.
    }
}

QString MapNameIndexFile::path() const {
    if (!resolved) {
        // A game folder reached through a link has the same index as the folder itself.
        const QString canonical = QFileInfo(gameFolder).canonicalFilePath();
        const QByteArray hash = QCryptographicHash::hash(
            (canonical.isEmpty() ? gameFolder : canonical).toUtf8(), QCryptographicHash::Sha256);
        resolved = pathIn(cacheFolder, QStringLiteral("map-names-") +
                                           QString::fromLatin1(hash.first(16).toHex()) +
                                           QStringLiteral(".index"));
    }
    return *resolved;
}

void MapNameIndexFile::readInto(MapNameCache& cache) {
    if (cache.isIndexRead())
        return;
    cache.setIndexRead();
    if (!keepsAnything())
        return;
    finishWriting();
    // Until a good index has been read, the next Get writes one, whatever it finds.
    cache.setChangedSinceIndexed(true);
    // Anything but a file is replaced too, and a named pipe must not hold up Get.
    const QFileInfo info(path());
    if (!info.isFile() || info.size() > sizeLimit)
        return;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Indexes are only ever renamed into place, so one that grows as it is read is none of ours:
    // read no further than its size when looked at, and left alone.
    const QByteArray bytes = file.read(info.size() + 1);
    if (bytes.size() > info.size())
        return;
    if (std::optional<MapNameCache::Folders> folders =
            MapNameIndex::decode(bytes, gameFolder, ZipReader::version())) {
        cache.restore(std::move(*folders));
        cache.setChangedSinceIndexed(false);
    }
}

void MapNameIndexFile::writeFrom(MapNameCache& cache) {
    if (!keepsAnything())
        return;
    finishWriting();
    {
        const std::scoped_lock locked(lock);
        if (writeFailed)
            cache.setChangedSinceIndexed(true);
        writeFailed = false;
        if (!cache.isChangedSinceIndexed())
            return;
        cache.setChangedSinceIndexed(false);
        asked = Write{path(), cache.allFolders(), ZipReader::version()};
    }
    writer.run();
}

void MapNameIndexFile::finishWriting() {
    writer.waitUntilDone();
}

void MapNameIndexFile::writeWhenAsked() {
    std::unique_lock locked(lock);
    while (asked) {
        const Write write = std::move(*asked);
        asked.reset();
        locked.unlock();
        bool written = false;
        // Its memory refused, say: the next Get tries again, as after a full disk.
        try {
            written = QDir().mkpath(cacheFolder) &&
                      writeIndex(write.file, write.folders, gameFolder, write.lister);
        } catch (const std::exception&) {
        }
        locked.lock();
        writeFailed = !written;
    }
}

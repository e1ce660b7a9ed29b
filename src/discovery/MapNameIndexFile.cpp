#include "discovery/MapNameIndexFile.h"

#include "base/AtomicFile.h"
#include "discovery/MapNameIndex.h"
#include "discovery/ZipReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

MapNameIndexFile::MapNameIndexFile(QString cacheFolder, QString gameFolder)
    : cacheFolder(std::move(cacheFolder)), gameFolder(std::move(gameFolder)) {}

MapNameIndexFile::~MapNameIndexFile() {
    finishWriting();
}

QString MapNameIndexFile::path() const {
    if (!resolved) {
        // A game folder reached through a link has the same index as the folder itself.
        const QString canonical = QFileInfo(gameFolder).canonicalFilePath();
        const QByteArray hash = QCryptographicHash::hash(
            (canonical.isEmpty() ? gameFolder : canonical).toUtf8(), QCryptographicHash::Sha256);
        resolved = cacheFolder + QStringLiteral("/map-names-") +
                   QString::fromLatin1(hash.first(16).toHex()) + QStringLiteral(".index");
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
    const QByteArray bytes = file.readAll();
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
    if (writeFailed)
        cache.setChangedSinceIndexed(true);
    writeFailed = false;
    if (!cache.isChangedSinceIndexed())
        return;
    cache.setChangedSinceIndexed(false);
    writer = std::thread([this, file = path(), folders = cache.allFolders(),
                          lister = ZipReader::version()] {
        writeFailed = !QDir().mkpath(cacheFolder) ||
                      writeFileAtomically(file, MapNameIndex::encode(folders, gameFolder, lister));
    });
}

void MapNameIndexFile::finishWriting() {
    if (writer.joinable())
        writer.join();
}

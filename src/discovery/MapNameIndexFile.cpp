#include "discovery/MapNameIndexFile.h"

#include "base/AtomicFile.h"
#include "discovery/MapNameIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

MapNameIndexFile::MapNameIndexFile(QString cacheFolder, QString gameFolder)
    : cacheFolder(std::move(cacheFolder)), gameFolder(std::move(gameFolder)) {}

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

void MapNameIndexFile::readInto(MapNameCache& cache) const {
    if (cache.isIndexRead())
        return;
    cache.setIndexRead();
    if (!keepsAnything())
        return;
    // Until a good index has been read, the next Get writes one, whatever it finds.
    cache.setChangedSinceIndexed(true);
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly) || file.size() > sizeLimit)
        return;
    const QByteArray bytes = file.readAll();
    if (std::optional<MapNameCache::Folders> folders = MapNameIndex::decode(bytes, gameFolder)) {
        cache.restore(std::move(*folders));
        cache.setChangedSinceIndexed(false);
    }
}

void MapNameIndexFile::writeFrom(MapNameCache& cache) const {
    if (!keepsAnything() || !cache.isChangedSinceIndexed())
        return;
    if (!QDir().mkpath(cacheFolder))
        return;
    if (!writeFileAtomically(path(), MapNameIndex::encode(cache, gameFolder)))
        cache.setChangedSinceIndexed(false);
}

#include "mapnames/StoredMapName.h"

#include "base/Characters.h"
#include "gamefiles/ArchiveDirectory.h"
#include "gamefiles/ZipReader.h"
#include "mapnames/MapName.h"

#include <algorithm>

namespace {

bool sameLetterIgnoringCase(char a, char b) {
    return asciiLowerByte(a) == asciiLowerByte(b);
}

bool startsWithIgnoringCase(const QByteArray& bytes, const QByteArray& start) {
    return bytes.size() >= start.size() &&
           std::equal(start.begin(), start.end(), bytes.begin(), sameLetterIgnoringCase);
}

bool endsWithIgnoringCase(const QByteArray& bytes, const QByteArray& end) {
    return bytes.size() >= end.size() &&
           std::equal(end.begin(), end.end(), bytes.end() - end.size(), sameLetterIgnoringCase);
}

} // namespace

std::optional<QByteArray> storedMapName(const QString& archivePath, const QString& mapName) {
    QStringList decoded;
    try {
        ZipReader reader;
        reader.open(archivePath);
        decoded = reader.entryNames();
    } catch (const ArchiveError&) {
        return std::nullopt;
    }
    // Read without libzip: libzip gives an entry's name from its Unicode path field when it has
    // one, and the game never reads that field.
    const std::optional<std::vector<QByteArray>> stored =
        ArchiveDirectory::storedNames(archivePath);
    // Read entry by entry side by side: the same directory gives as many names in the same order.
    if (!stored || qsizetype(stored->size()) != decoded.size())
        return std::nullopt;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (mapNameOf(decoded.at(i)) != mapName)
            continue;
        QByteArray name = stored->at(std::size_t(i));
        // A Unicode path field may name the entry differently from its stored name; only a stored
        // name that is a map's path gives the map's bytes.
        if (name.size() <= 9 || !startsWithIgnoringCase(name, "maps") ||
            (name.at(4) != '/' && name.at(4) != '\\') || !endsWithIgnoringCase(name, ".bsp"))
            continue;
        name = name.sliced(5, name.size() - 9);
        name.replace('\\', '/');
        return name;
    }
    return std::nullopt;
}

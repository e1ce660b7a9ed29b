#include "launch/MapCommandFile.h"

#include "base/AtomicFile.h"
#include "launch/ParameterText.h"

#include <QStringEncoder>

const QString MapCommandFileName = QStringLiteral("createmap.tarvolin");

std::optional<QByteArray> mapCommandFileContent(const QString& mapName) {
    // The engine reads script files as single bytes in the system's code page; a name it would read
    // back differently must not be written at all.
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder(QStringLiteral("map ") + quotedName(mapName));
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes;
}

bool writeMapCommandFile(const QString& path, const QString& mapName) {
    const std::optional<QByteArray> bytes = mapCommandFileContent(mapName);
    if (!bytes)
        return false;
    // Renamed over the old one: a full disk or a crash never leaves the engine a half-written
    // command.
    return !writeFileAtomically(path, *bytes);
}

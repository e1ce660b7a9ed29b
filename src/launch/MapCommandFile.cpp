#include "launch/MapCommandFile.h"

#include "base/AtomicFile.h"
#include "launch/ParameterText.h"

#include <algorithm>

const QString MapCommandFileName = QStringLiteral("createmap.tarvolin");

QByteArray mapCommandFileContent(const QByteArray& gameName) {
    const bool quoted =
        opensComment(gameName) || std::any_of(gameName.begin(), gameName.end(), [](char c) {
            return cutsUnquotedWord(static_cast<unsigned char>(c));
        });
    return QByteArray("map ") + (quoted ? '"' + gameName + '"' : gameName);
}

bool writeMapCommandFile(const QString& path, const QByteArray& gameName) {
    // Renamed over the old one: a full disk or a crash never leaves the engine a half-written
    // command.
    return !writeFileAtomically(path, mapCommandFileContent(gameName));
}

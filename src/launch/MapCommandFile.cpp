#include "launch/MapCommandFile.h"

#include "launch/ParameterText.h"

#include <QSaveFile>
#include <QStringEncoder>

const QString MapCommandFileName = QStringLiteral("createmap.tarvolin");

bool writeMapCommandFile(const QString& path, const QString& mapName) {
    // The engine reads script files as single bytes in the system's code page; a name it would read
    // back differently must not be written at all.
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder(QStringLiteral("map ") + quotedName(mapName));
    if (!encoder.isValid() || encoder.hasError())
        return false;
    // A temporary file renamed over the old one: a full disk or a crash never leaves the engine a
    // half-written command. QSaveFile also refuses a folder standing at the path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

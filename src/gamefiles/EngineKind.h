#pragma once

#include "base/EngineFamily.h"
#include "gamefiles/FileIdentity.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

// Which engine a game executable is, read from the file itself: every build of an engine carries
// its version text as a string of its own ("ioq3 1.36+u20221123.70d07d9+dfsg-1/Debian",
// "Q3 1.32e"), which its name would not tell.
struct EngineKind {
    EngineFamily family = EngineFamily::Unknown;
    // The version text found, as the engine prints it; empty for an unknown engine.
    QString version;
    // Why the kind is unknown when the file could not be looked into: a script, not a file, a
    // reading error; empty when it was read and simply names no engine.
    QString unknownBecause;
    // An ioquake3 that knows the XDG folders: its file names XDG_DATA_HOME, where such builds
    // keep the player's files unless the old ~/.q3a exists.
    bool xdgData = false;

    // One line for the player: "Quake3e (Q3 1.32e)", "unknown engine: taken for ioquake3".
    QString description() const;
    bool operator==(const EngineKind&) const = default;
};

// No engine comes near this; what lies past it is not read.
constexpr qint64 engineReadLimit = qint64(64) * 1024 * 1024;
// The size of each read: what is held at once, besides one string being looked at.
constexpr qint64 engineReadChunk = qint64(64) * 1024;

// Reads the file at path in chunks until its version text, its end or engineReadLimit. Only a
// regular file is read, and it is opened without waiting, so a FIFO or a device standing at the
// path cannot hold the window.
EngineKind readEngineKind(const QString& path);

// The kinds of the engines asked about, each read again only when its file changed.
class EngineKinds {
public:
    EngineKind of(const QString& path);
    // How many times a file was opened and read: what the cache saves.
    qsizetype filesRead() const { return reads; }

private:
    struct Known {
        FileIdentity identity;
        EngineKind kind;
    };
    QHash<QString, Known> known;
    qsizetype reads = 0;
};

#pragma once

#include "gamefiles/ArchiveArt.h"
#include "gamefiles/FileIdentity.h"
#include "gamefiles/ZipReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The one place that opens an archive and reads its directory, for the map list, the places of a
// map and the map art: the file opened without blocking (a named pipe called "x.pk3" cannot hang
// anything), taken only when it is a regular file, its directory read by this program's own
// reader (ZipDirectory) and anything that reader is not sure of left to libzip (ZipReader), which
// then lists it or says why it cannot. One read gives both the map entries and the files below
// the folders the map art asks for, so a listing reads each archive once for both.

// Where an archive is: a name in an open folder, opened without walking the whole path again, or
// a path alone. The full path is put together only when libzip or a failure needs it.
struct ArchivePlace {
    QString folder;    // the folder's path, ending with "/"; empty for a path alone
    QString name;      // the file's name in folder, or its whole path
    int folderFd = -1; // when folder is open: name is opened in it
    QString path() const { return folder + name; }
};

struct ArchiveRead {
    // What a result may be kept under: the identity of the file read, for an archive that was
    // read or whose bytes are at fault; nothing when the system failed to read it.
    std::optional<FileIdentity> identity;
    // The entries ending in ".bsp" in any letter case, in directory order, as ZipReader decodes
    // them; empty after a failure.
    QStringList mapEntries;
    std::optional<ArchiveError> failure;
    ArtState artState = ArtState::Unknown;
    // Why the art could not be read, when Failed: the failure, unless only the art failed.
    std::optional<ArchiveError> artFailure;
    // The entries below the folders asked for (PackedEntries), in directory order, when Read.
    QByteArray art;
    // Left for finishReading: what libzip must read.
    bool wantsMaps = true;
    bool mapsLeft = false;
    std::optional<FileIdentity> ownIdentity; // what this program's own reader read, if anything
};

namespace ArchiveDirectory {

// The folders the map art asks for, as normalGamePath gives them.
const std::vector<QByteArray>& artFolders();

// Whether an entry's stored name is a file below one of folders (given as normalGamePath gives
// them): its name compared without regard to ASCII letter case and with "\" taken for "/", and
// not ending in "/".
bool isBelow(QByteArrayView storedName, const std::vector<QByteArray>& folders);

// Reads what this program's own reader can, without libzip, so that it may run on several
// threads at once: complete unless isLeft. folders: those whose files are wanted; none reads no
// art. Without maps the map entries are not read at all. The art is packed into room, whose
// allocation is reused (and handed back in art whatever the art's state).
ArchiveRead readPlain(const ArchivePlace& place, const std::vector<QByteArray>& folders,
                      bool maps = true, QByteArray room = {});
// Reads through reader (libzip) what readPlain left, reporting libzip's failure.
void finishReading(ArchiveRead& read, const ArchivePlace& place,
                   const std::vector<QByteArray>& folders, ZipReader& reader);
// Both at once.
ArchiveRead read(const ArchivePlace& place, const std::vector<QByteArray>& folders);

// Whether finishReading has anything to do.
bool isLeft(const ArchiveRead& read, const std::vector<QByteArray>& folders);

// Every entry's stored name in directory order, read by this program's own reader only: nothing
// for an archive it is not sure of, or a file that cannot be opened or is not a regular file.
std::optional<std::vector<QByteArray>> storedNames(const QString& path);

} // namespace ArchiveDirectory

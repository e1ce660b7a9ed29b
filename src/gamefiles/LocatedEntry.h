#pragma once

#include "gamefiles/PackedEntries.h"

#include <QByteArray>
#include <QByteArrayView>

// Reads one archive entry whose place its directory gave earlier, with pread and zlib: no libzip,
// and no read of the directory, which libzip reads whole each time it opens an archive (a scan of
// thousands of script files, one per archive, spent nearly all its time there). The entry's local
// header must agree with what the directory said; whatever looks otherwise is left to libzip,
// which then reads the entry or refuses it as it always does.
namespace LocatedEntry {

enum class Outcome {
    Read,     // bytes holds the entry
    TooLarge, // it unpacks to more than asked for; nothing was allocated for it
    InDoubt,  // not read: ask libzip
};

struct Result {
    Outcome outcome = Outcome::InDoubt;
    QByteArray bytes;
};

// The entry storedName of the open archive fd, at at, when it unpacks to at most maxBytes. Its
// bytes are checked against the directory's CRC-32 and sizes.
Result read(int fd, QByteArrayView storedName, const EntryLocation& at, qint64 maxBytes);

} // namespace LocatedEntry

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// What is known of the files an archive holds below the folders the map art reads (levelshots/
// and scripts/): what a listing read of them, handed to the map art so that it reads no archive
// again.

enum class ArtState : std::uint8_t {
    Unknown, // not read
    Skipped, // not an archive the game reads: a folder, or nothing by that name
    Failed,  // the archive cannot be read; its failure says why
    Read,    // the entries are known
};

struct ArchiveArt {
    QString path; // the archive's full path
    ArtState state = ArtState::Unknown;
    QString failure; // "<archive path>: <reason>", when Failed
    // The entries (PackedEntries) in directory order, when Read: size bytes at at of store, which
    // is shared with whatever else it holds.
    QByteArray store;
    qsizetype at = 0;
    qsizetype size = 0;

    QByteArrayView packed() const { return QByteArrayView(store).sliced(at, size); }
};

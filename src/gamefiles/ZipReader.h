#pragma once

#include "base/Error.h"
#include "gamefiles/FileIdentity.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct zip;

// An archive that could not be read: the message names the path and libzip's reason.
class ArchiveError : public Error {
public:
    // lasting: the file's bytes are at fault, so reading the same file again fails the same way;
    // otherwise the system failed to read it (a read error, memory) and a retry may succeed.
    ArchiveError(const QString& path, const QString& reason, bool lasting = true);
    const QString& path() const { return archivePath; }
    const QString& reason() const { return why; }
    bool isLasting() const { return lasting; }

private:
    QString archivePath;
    QString why;
    bool lasting;
};

// The window's Archiver: reads the directory of one ZIP archive (a pk3) at a time and lists the
// entries that hold maps. Nothing is extracted.
//
// libzip parses the archive, but the file reaches it through a small source of our own instead of
// libzip's file source: listing thousands of pk3s is mostly system calls, and this source needs
// four per archive where libzip's needs seven (see ZipReader.cpp).
//
// Entry names are decoded by libzip's strict rule: UTF-8 when the entry says so (general-purpose
// flag bit 11, or an Info-ZIP Unicode path field), CP437 otherwise. libzip's default guess would
// take a CP437 name whose bytes happen to form valid UTF-8 for UTF-8, and the flag itself is not
// visible through libzip's interface, so the decoding is left to libzip.
class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Closes the archive open before, then reads the directory of the one at path.
    // Throws ArchiveError, leaving nothing open, when it cannot be read.
    void open(const QString& path);
    void close();
    bool isOpen() const { return archive != nullptr; }
    // The path of the open archive; empty when none is open.
    const QString& path() const { return openPath; }
    // The identity of the file the last open read, taken before reading it, whether or not it
    // turned out to be an archive; nothing when it could not be opened.
    const std::optional<FileIdentity>& identity() const { return openedIdentity; }

    // Names of the entries ending in ".bsp" in any letter case, wherever they are in the archive,
    // in the order of the central directory. Empty when no archive is open.
    QStringList mapEntries() const;
    // The names of all entries, in the same order and decoded the same way.
    QStringList entryNames() const;
    // The names of all entries as the archive stores them, undecoded, in the same order: the bytes
    // the game compares. Empty when no archive is open.
    std::vector<QByteArray> storedEntryNames() const;
    // The bytes of the entry at index (in directory order), whose stored name must be storedName;
    // nothing when there is no such entry, it would unpack to more than maxBytes, or it cannot be
    // unpacked. The size is checked before anything is allocated, and the read stops at maxBytes
    // whatever the directory claims.
    std::optional<QByteArray> readEntry(qint64 index, const QByteArray& storedName,
                                        qint64 maxBytes) const;

    // The library that reads the archives and its version, which word its failures and decode
    // entry names: what is kept of a listing holds for this reader only.
    static QString version();

private:
    // The names of the entries whose libzip name keep(const char*) holds for.
    template <class Keep> QStringList names(Keep keep) const;

    struct Discard {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<zip, Discard> archive;
    QString openPath;
    std::optional<FileIdentity> openedIdentity;
};

// libzip converts every entry's date with mktime(), and glibc re-reads the time zone file on each
// such call unless TZ is set. Pointing TZ at the system's own zone, once at start-up before any
// thread runs, keeps the zone as it was and makes listing tens of thousands of archives about
// twice as fast. A TZ the user set is left alone.
void useSystemTimeZoneWithoutRereading();

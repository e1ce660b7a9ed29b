#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// ZIP archives written byte for byte, so a test controls exactly how each name and field is
// stored: libzip marks every name that happens to be valid UTF-8 as UTF-8 and so cannot write the
// CP437 names that old tools wrote, nor the damaged archives found in the wild.

// An entry of an archive of empty stored entries.
struct RawEntry {
    QByteArray name;
    quint16 flags = 0;
    QByteArray centralExtra = {};
    QByteArray comment = {};
};

constexpr quint16 utf8Flag = 0x0800;

void put16(QByteArray& out, quint16 value);
void put32(QByteArray& out, quint32 value);

// The archive's bytes: local headers, central directory, end record with this comment (after the
// ZIP64 end records when there are more than 65,535 entries).
QByteArray zipBytes(const std::vector<RawEntry>& entries, const QByteArray& archiveComment = {});

quint32 crc32Of(const QByteArray& bytes);

// The Info-ZIP Unicode path field, which carries the UTF-8 name of an entry stored in CP437.
QByteArray unicodePathField(const QByteArray& storedName, const QString& name);

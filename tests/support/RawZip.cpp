#include "support/RawZip.h"

#include <QtEndian>

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray zipBytes(const std::vector<RawEntry>& entries, const QByteArray& archiveComment) {
    QByteArray local;
    QByteArray central;
    for (const RawEntry& e : entries) {
        const quint32 offset = quint32(local.size());
        put32(local, 0x04034b50);
        for (quint16 v : {quint16(20), e.flags, quint16(0), quint16(0), quint16(0)})
            put16(local, v); // version, flags, method, time, date
        for (int i = 0; i < 3; ++i)
            put32(local, 0); // crc, sizes
        put16(local, quint16(e.name.size()));
        put16(local, 0);
        local.append(e.name);

        put32(central, 0x02014b50);
        for (quint16 v : {quint16(20), quint16(20), e.flags, quint16(0), quint16(0), quint16(0)})
            put16(central, v); // made by, needed, flags, method, time, date
        for (int i = 0; i < 3; ++i)
            put32(central, 0);
        for (quint16 v : {quint16(e.name.size()), quint16(e.centralExtra.size()),
                          quint16(e.comment.size()), quint16(0), quint16(0)})
            put16(central, v); // name, extra, comment lengths, disk, internal attributes
        put32(central, 0);     // external attributes
        put32(central, offset);
        central.append(e.name).append(e.centralExtra).append(e.comment);
    }
    QByteArray end;
    // Past 65,535 entries the count no longer fits the end record: the ZIP64 end record and its
    // locator carry it, and the end record says so with 0xFFFF.
    const bool zip64 = entries.size() > 0xFFFF;
    if (zip64) {
        auto put64 = [&](quint64 value) {
            put32(end, quint32(value));
            put32(end, quint32(value >> 32));
        };
        const quint64 at = quint64(local.size() + central.size());
        put32(end, 0x06064b50);
        put64(44); // the record's size after this field
        put16(end, 45);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(entries.size());
        put64(entries.size());
        put64(quint64(central.size()));
        put64(quint64(local.size()));
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(at);
        put32(end, 1);
    }
    const quint16 count = zip64 ? quint16(0xFFFF) : quint16(entries.size());
    put32(end, 0x06054b50);
    for (quint16 v : {quint16(0), quint16(0), count, count})
        put16(end, v);
    put32(end, quint32(central.size()));
    put32(end, quint32(local.size()));
    put16(end, quint16(archiveComment.size()));
    return local + central + end + archiveComment;
}

quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray unicodePathField(const QByteArray& storedName, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray field;
    put16(field, 0x7075);
    put16(field, quint16(5 + utf8.size()));
    field.append('\x01');
    put32(field, crc32Of(storedName)); // ties the field to the name it translates
    field.append(utf8);
    return field;
}

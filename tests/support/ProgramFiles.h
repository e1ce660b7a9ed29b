#pragma once

#include "support/GameFolder.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

// Program files for the tests of what tells a program from other files: ELF headers made to
// measure, and copies of a real program and a real library of this system.

inline constexpr quint16 relocatable = 1, executable = 2, shared = 3, core = 4;
inline constexpr quint32 loadSegment = 1, dynamicSegment = 2, interpreterSegment = 3;

// The header of an ELF file and its program header table, each entry holding only its type.
class Elf {
public:
    Elf& class32() { return is64 = false, *this; }
    Elf& bigEndian() { return big = true, *this; }
    Elf& type(quint16 value) { return fileType = value, *this; }
    Elf& segments(QList<quint32> types) { return segmentTypes = std::move(types), *this; }
    Elf& tableAt(quint64 offset) { return tableOffset = offset, *this; }
    Elf& entrySize(quint16 size) { return entryBytes = size, *this; }

    QByteArray bytes() const {
        const int headerSize = is64 ? 64 : 52;
        const quint16 size = entryBytes.value_or(is64 ? 56 : 32);
        QByteArray out(headerSize + segmentTypes.size() * size, '\0');
        out.replace(0, 4,
                    "\x7F"
                    "ELF");
        out[4] = char(is64 ? 2 : 1);
        out[5] = char(big ? 2 : 1);
        out[6] = 1;
        put(out, 16, 2, fileType);
        put(out, is64 ? 32 : 28, is64 ? 8 : 4, tableOffset.value_or(quint64(headerSize)));
        put(out, is64 ? 54 : 42, 2, size);
        put(out, is64 ? 56 : 44, 2, quint64(segmentTypes.size()));
        if (size >= 4)
            for (int i = 0; i < segmentTypes.size(); ++i)
                put(out, headerSize + i * size, 4, segmentTypes.at(i));
        return out;
    }

private:
    void put(QByteArray& out, int offset, int size, quint64 value) const {
        for (int i = 0; i < size; ++i)
            out[offset + (big ? size - 1 - i : i)] = char((value >> (8 * i)) & 0xFF);
    }

    bool is64 = true;
    bool big = false;
    quint16 fileType = executable;
    QList<quint32> segmentTypes;
    std::optional<quint64> tableOffset; // default: right after the header
    std::optional<quint16> entryBytes;  // default: the size the class defines
};

inline QString copyOf(const GameFolder& game, const QString& source, const QString& name,
                      QFileDevice::Permissions permissions) {
    const QString target = game.pathOf(name);
    if (!QFile::copy(source, target))
        ADD_FAILURE() << "cannot copy " << source.toStdString();
    QFile::setPermissions(target, permissions);
    return target;
}

inline const QFileDevice::Permissions runnable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
inline const QFileDevice::Permissions plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A real program of this system: position-independent, so a shared object with an interpreter.
inline QString realProgram() {
    return QFile::exists("/bin/true") ? QStringLiteral("/bin/true")
                                      : QStringLiteral("/proc/self/exe");
}

inline QString realLibrary() {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/libz.so.1", "/lib/x86_64-linux-gnu/libz.so.1",
          "/usr/lib64/libz.so.1", "/usr/lib/libz.so.1", "/lib/libz.so.1"})
        if (QFile::exists(path))
            return QString::fromUtf8(path);
    ADD_FAILURE() << "no shared library to copy";
    return {};
}

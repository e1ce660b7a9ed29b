/*
 * Decides from a file's mode and its first bytes whether it can be started, without running it.
 * The checks go from cheap to costly: stat, the "#!" peek, the ELF header, and the program header
 * table only for a shared object. They share one QFile whose position ElfReader moves, so the
 * 16-byte read from the start has to come before it.
 */
#include "gamefiles/ProgramFile.h"

#include <QFile>
#include <sys/stat.h>

namespace {

constexpr quint16 elfTypeExecutable = 2;
constexpr quint16 elfTypeShared = 3;
constexpr quint32 programHeaderInterpreter = 3;

class ElfReader {
public:
    ElfReader(QFile& file, bool bigEndian) : file(file), bigEndian(bigEndian) {}

    // Reads an unsigned field of 1 to 8 bytes; false when the file ends first.
    bool read(quint64 offset, int size, quint64& value) {
        unsigned char bytes[8];
        // Offsets come from the file itself and may point anywhere.
        if (offset > quint64(file.size()) || !file.seek(qint64(offset)) ||
            file.read(reinterpret_cast<char*>(bytes), size) != size)
            return false;
        value = 0;
        for (int i = 0; i < size; ++i) {
            // The bytes 00 03 get shifts 8 and 0 when big-endian, giving 3; little-endian 03 00
            // gets 0 and 8, also 3.
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            value |= quint64(bytes[i]) << shift;
        }
        return true;
    }

private:
    QFile& file;
    bool bigEndian;
};

// A position-independent executable is a shared object that names a program interpreter.
bool hasInterpreter(ElfReader& elf, bool is64) {
    quint64 tableOffset = 0, entrySize = 0, entryCount = 0;
    if (!elf.read(is64 ? 32 : 28, is64 ? 8 : 4, tableOffset) ||
        !elf.read(is64 ? 54 : 42, 2, entrySize) || !elf.read(is64 ? 56 : 44, 2, entryCount))
        return false;
    // The type fills an entry's first 4 bytes; a size of 0 would read the same entry again on
    // every turn.
    if (entrySize < 4)
        return false;
    for (quint64 i = 0; i < entryCount; ++i) {
        // entryCount and entrySize are at most 0xFFFF, so the product cannot overflow; the sum can.
        const quint64 step = i * entrySize;
        if (tableOffset > UINT64_MAX - step)
            return false;
        quint64 type = 0;
        if (!elf.read(tableOffset + step, 4, type))
            return false;
        if (type == programHeaderInterpreter)
            return true;
    }
    return false;
}

bool isElfProgram(QFile& file) {
    const QByteArray ident = file.read(16);
    if (ident.size() < 16 || !ident.startsWith("\x7F"
                                               "ELF"))
        return false;
    const char elfClass = ident.at(4), elfData = ident.at(5);
    if ((elfClass != 1 && elfClass != 2) || (elfData != 1 && elfData != 2))
        return false;
    ElfReader elf(file, elfData == 2);
    quint64 type = 0;
    if (!elf.read(16, 2, type))
        return false;
    if (type == elfTypeExecutable)
        return true;
    return type == elfTypeShared && hasInterpreter(elf, elfClass == 2);
}

} // namespace

bool isProgramFile(const QString& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a program counts. Refusing other kinds here keeps
    // open from blocking on a FIFO.
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // peek leaves the position at 0, where isElfProgram starts reading.
    if (file.peek(2) == "#!")
        return true;
    return isElfProgram(file);
}

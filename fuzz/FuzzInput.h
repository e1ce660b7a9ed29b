#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// What the targets share: the input as bytes and a scratch folder for readers that take a path.
inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One folder for the whole run: creating a folder per input would dominate the time per input.
inline const QString& scratchFolder() {
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

// The input written to a file of the scratch folder, for readers that take a path; the run stops
// when it cannot be written, since every later input would then test nothing.
inline QString writeScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = scratchFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    return path;
}

// Stops the run with a message naming the broken property; libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);      \
            abort();                                                                               \
        }                                                                                          \
    } while (false)

#include "Archive.h"

#include "Failure.h"

#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <zip.h>

namespace {

// A fixed date keeps a regenerated archive byte for byte the same as the one before it.
constexpr std::time_t entryTime = 944092800; // 1999-12-02, when Quake III Arena was released

QString zipReason(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

QString zipReason(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

void addEntry(zip_t* archive, const QString& path, const ArchiveEntry& entry) {
    const QByteArray name = entry.name.toUtf8();
    zip_int64_t index = -1;
    if (entry.name.endsWith(u'/')) {
        index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        // libzip reads the buffer only on closing, which happens while the entries still live.
        zip_source_t* source = zip_source_buffer(archive, entry.data.constData(),
                                                 static_cast<zip_uint64_t>(entry.data.size()), 0);
        if (source) {
            index = zip_file_add(archive, name.constData(), source,
                                 ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(source);
        }
    }
    if (index < 0 ||
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), entryTime, 0) < 0)
        throw Failure(
            QStringLiteral("cannot add %1 to %2: %3").arg(entry.name, path, zipReason(archive)));
}

} // namespace

void writeArchive(const QString& path, const std::vector<ArchiveEntry>& entries) {
    // libzip calls this "operation not supported", which does not tell the person what to fix.
    if (QFileInfo(path).isDir())
        throw Failure(
            QStringLiteral("cannot create %1: a folder of that name is in the way").arg(path));
    // Opening through a source keeps the system's reason, which zip_open's bare code drops.
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = nullptr;
    if (zip_source_t* file =
            zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error)) {
        archive = zip_open_from_source(file, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            zip_source_free(file);
    }
    if (!archive) {
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        throw Failure(QStringLiteral("cannot create %1: %2").arg(path, reason));
    }
    zip_error_fini(&error);
    try {
        for (const ArchiveEntry& entry : entries)
            addEntry(archive, path, entry);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) < 0) {
        const QString reason = zipReason(archive);
        zip_discard(archive);
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
}

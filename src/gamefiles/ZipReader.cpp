#include "gamefiles/ZipReader.h"

#include "base/Characters.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

// The game compares extensions byte by byte in ASCII, so ".bſp" or a Kelvin sign never counts.
bool endsWithBspIgnoringCase(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length < 4)
        return false;
    const char* tail = name + length - 4;
    return tail[0] == '.' && asciiLowerByte(tail[1]) == 'b' && asciiLowerByte(tail[2]) == 's' &&
           asciiLowerByte(tail[3]) == 'p';
}

// What libzip reads first: the end record, which may be followed by a comment of up to 64 KiB.
constexpr zip_uint64_t tailSize = 22 + 0xFFFF;

// The archive file as libzip sees it. libzip's own file source spends seven system calls on each
// archive (stat by path, open, fcntl, fstat, seek, buffered read, close); listing tens of
// thousands of pk3s is mostly system calls, so this one reads the tail, where libzip looks first
// and where a small archive lies whole, in one pread, and serves libzip's reads from it.
struct FileSource {
    int fd = -1;
    zip_uint64_t size = 0;
    zip_uint64_t position = 0;
    zip_uint64_t tailStart = 0;
    std::vector<unsigned char> tail;
    zip_error_t error;

    FileSource() { zip_error_init(&error); }
    ~FileSource() {
        if (fd >= 0)
            ::close(fd);
        zip_error_fini(&error);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Reads exactly length bytes at offset unless the file ends first; -1 on a read error.
    zip_int64_t readAt(zip_uint64_t offset, unsigned char* into, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length) {
            const ssize_t got =
                pread(fd, into + done, std::size_t(length - done), off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                zip_error_set(&error, ZIP_ER_READ, errno);
                return -1;
            }
            if (got == 0)
                break;
            done += zip_uint64_t(got);
        }
        return zip_int64_t(done);
    }

    zip_int64_t read(void* into, zip_uint64_t length) {
        length = std::min(length, size - std::min(position, size));
        auto* out = static_cast<unsigned char*>(into);
        zip_int64_t got = 0;
        if (position >= tailStart && position - tailStart + length <= tail.size()) {
            std::memcpy(out, tail.data() + (position - tailStart), std::size_t(length));
            got = zip_int64_t(length);
        } else {
            got = readAt(position, out, length);
        }
        if (got > 0)
            position += zip_uint64_t(got);
        return got;
    }

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            position = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(data, length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to =
                zip_source_seek_compute_offset(position, size, data, length, &error);
            if (to < 0)
                return -1;
            position = zip_uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return zip_int64_t(position);
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, length);
        case ZIP_SOURCE_FREE:
            delete this;
            return 0;
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0; // an empty file is not an archive, as for libzip's own file source
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE |
                   ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
        default:
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<FileSource*>(self)->command(data, length, cmd);
    }
};

// Opens the file and reads its tail; on failure sets error and returns nothing.
// identity is set once the file is open, before anything is read from it.
std::unique_ptr<FileSource> openFile(const QString& path, zip_error_t* error,
                                     std::optional<FileIdentity>& identity) {
    auto file = std::make_unique<FileSource>();
    // Non-blocking, so a named pipe called "x.pk3" cannot hang the listing; no effect on files.
    file->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file->fd < 0) {
        zip_error_set(error, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN, errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(file->fd, &st) != 0) {
        zip_error_set(error, ZIP_ER_READ, errno);
        return nullptr;
    }
    identity = FileIdentity::of(st);
    if (S_ISDIR(st.st_mode)) {
        zip_error_set(error, ZIP_ER_OPEN, EISDIR);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        zip_error_set(error, ZIP_ER_NOZIP, 0);
        return nullptr;
    }
    file->size = zip_uint64_t(st.st_size);
    file->tailStart = file->size - std::min(file->size, tailSize);
    file->tail.resize(std::size_t(file->size - file->tailStart));
    const zip_int64_t got = file->readAt(file->tailStart, file->tail.data(), file->tail.size());
    if (got < 0) {
        zip_error_set(error, ZIP_ER_READ, zip_error_code_system(&file->error));
        return nullptr;
    }
    // A file that shrank since fstat is read through pread, which then reports the short read.
    file->tail.resize(std::size_t(got));
    return file;
}

// Failures of the system rather than of the file's bytes.
bool isPassing(int zipErrorCode) {
    switch (zipErrorCode) {
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_OPEN:
    case ZIP_ER_MEMORY:
    case ZIP_ER_NOENT:
    case ZIP_ER_INTERNAL:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ZipReader::version() {
    return QStringLiteral("libzip ") + QString::fromUtf8(zip_libzip_version());
}

ArchiveError::ArchiveError(const QString& path, const QString& reason, bool lasting)
    : Error(QStringLiteral("Cannot read archive \"%1\". %2").arg(path, reason)), archivePath(path),
      why(reason), lasting(lasting) {}

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

void ZipReader::Discard::operator()(zip* open) const {
    // Nothing was changed, so there is nothing to write back; discarding only frees.
    zip_discard(open);
}

void ZipReader::open(const QString& path) {
    close();
    openedIdentity.reset();
    zip_error_t error;
    zip_error_init(&error);
    zip_t* opened = nullptr;
    if (std::unique_ptr<FileSource> file = openFile(path, &error, openedIdentity)) {
        if (zip_source_t* source =
                zip_source_function_create(FileSource::callback, file.get(), &error)) {
            file.release(); // the source frees it
            // ZIP_CHECKCONS would read every local header too: far too slow for thousands of pk3s.
            opened = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!opened)
                zip_source_free(source);
        }
    }
    if (!opened) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        const bool lasting = openedIdentity && !isPassing(zip_error_code_zip(&error));
        zip_error_fini(&error);
        throw ArchiveError(path, reason, lasting);
    }
    zip_error_fini(&error);
    archive.reset(opened);
    openPath = path;
}

void ZipReader::close() {
    archive.reset();
    openPath.clear();
}

QStringList ZipReader::mapEntries() const {
    return names(endsWithBspIgnoringCase);
}

QStringList ZipReader::entryNames() const {
    return names([](const char*) { return true; });
}

std::vector<QByteArray> ZipReader::storedEntryNames() const {
    std::vector<QByteArray> names;
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    names.reserve(std::size_t(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_RAW: the name field itself, never the Unicode path field the game ignores.
        const char* name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name)
            throw ArchiveError(openPath, QString::fromUtf8(zip_strerror(archive.get())), false);
        names.emplace_back(name);
    }
    return names;
}

std::optional<QByteArray> ZipReader::readEntry(qint64 index, const QByteArray& storedName,
                                               qint64 maxBytes) const {
    if (!archive || index < 0 || index >= zip_get_num_entries(archive.get(), 0))
        return std::nullopt;
    const char* name = zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_RAW);
    if (!name || storedName != QByteArrayView(name))
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(maxBytes))
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(index), 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    qsizetype done = 0;
    bool failed = false;
    while (done < bytes.size()) {
        const zip_int64_t got =
            zip_fread(file, bytes.data() + done, zip_uint64_t(bytes.size() - done));
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        done += qsizetype(got);
    }
    // libzip checks the CRC when a read reaches the entry's end, so one more read must find it;
    // a damaged entry fails there, and one longer than its directory says is refused.
    char beyond = 0;
    if (!failed && done == bytes.size() && zip_fread(file, &beyond, 1) != 0)
        failed = true;
    if (zip_fclose(file) != 0 || failed || done != bytes.size())
        return std::nullopt;
    return bytes;
}

template <class Keep> QStringList ZipReader::names(Keep keep) const {
    QStringList names;
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        if (!name)
            throw ArchiveError(openPath, QString::fromUtf8(zip_strerror(archive.get())), false);
        if (keep(name))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

void useSystemTimeZoneWithoutRereading() {
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

#include "gamefiles/EngineKind.h"

#include "base/Descriptor.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An engine's version text is a short string; longer ones are not looked at.
constexpr qsizetype longestVersion = 200;

bool isPrintable(const QByteArray& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

// The engine whose version text is the whole string text, one string of the program's data:
// ioquake3 writes "ioq3 " and its version, which starts with a digit (its messages also say
// "ioq3 executable"); Quake3e "Q3 1.32e".
std::optional<EngineKind> kindNamedBy(const QByteArray& text) {
    if (text.isEmpty() || text.size() > longestVersion || !isPrintable(text))
        return std::nullopt;
    if (text.startsWith("ioq3 ") && text.size() > 5 && text[5] >= '0' && text[5] <= '9')
        return EngineKind{EngineFamily::Ioquake3, QString::fromLatin1(text), {}};
    if (text.startsWith("Q3 1.32e"))
        return EngineKind{EngineFamily::Quake3e, QString::fromLatin1(text), {}};
    return std::nullopt;
}

EngineKind unknownBecause(const QString& why) {
    return EngineKind{EngineFamily::Unknown, {}, why};
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Cuts what it is given into the strings between NUL bytes, across the chunks they come in, and
// tells the first that names an engine. Runs of NULs, which fill much of a program, cost a byte
// compare each, and a string that cannot be a version text is passed over unread.
class StringScan {
public:
    std::optional<EngineKind> add(const char* bytes, qsizetype size) {
        qsizetype at = 0;
        while (at < size) {
            if (length == 0 && !ignored)
                while (at < size && bytes[at] == '\0')
                    ++at;
            if (at == size)
                break;
            const void* nul = std::memchr(bytes + at, 0, std::size_t(size - at));
            const qsizetype end = nul ? static_cast<const char*>(nul) - bytes : size;
            if (!ignored) {
                // Most strings are judged by their first byte, without a copy.
                if (length + (end - at) > longestVersion ||
                    (length == 0 && end > at && bytes[at] != 'i' && bytes[at] != 'Q' &&
                     bytes[at] != 'X')) {
                    ignored = true;
                } else {
                    std::memcpy(pending + length, bytes + at, std::size_t(end - at));
                    length += end - at;
                }
            }
            if (!nul)
                break;
            if (std::optional<EngineKind> kind = finish(); kind && !first)
                first = kind;
            at = end + 1;
        }
        return first;
    }

    // The string the file ends in.
    std::optional<EngineKind> finish() {
        const QByteArray text = QByteArray::fromRawData(pending, length);
        std::optional<EngineKind> kind = ignored ? std::nullopt : kindNamedBy(text);
        if (!ignored && text == "XDG_DATA_HOME")
            sawXdg = true;
        length = 0;
        ignored = false;
        return kind;
    }

    // Whether a string of the program named the XDG data folder.
    bool sawXdg = false;
    // The first string that named an engine.
    std::optional<EngineKind> first;

private:
    char pending[longestVersion];
    qsizetype length = 0;
    // Too long, or starting with a byte no version text starts with.
    bool ignored = false;
};

EngineKind readKind(const QString& path, std::optional<FileIdentity>& identity) {
    identity.reset();
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening some devices does something by itself.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return unknownBecause(QStringLiteral("cannot be read: ") + systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return unknownBecause(QStringLiteral("not a file"));
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
        return unknownBecause(QStringLiteral("cannot be read: ") + systemReason(errno));
    // What was opened may not be what was looked at: something else may stand there by now.
    if (::fstat(file.fd, &st) != 0)
        return unknownBecause(QStringLiteral("cannot be read: ") + systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return unknownBecause(QStringLiteral("not a file"));
    identity = FileIdentity::of(st);

    QByteArray chunk(qsizetype(engineReadChunk), Qt::Uninitialized);
    StringScan scan;
    std::optional<EngineKind> found;
    qint64 total = 0;
    while (total < engineReadLimit) {
        const qint64 wanted = std::min(engineReadChunk, engineReadLimit - total);
        const ssize_t got = ::read(file.fd, chunk.data(), std::size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return unknownBecause(QStringLiteral("cannot be read: ") + systemReason(errno));
        }
        if (got == 0) {
            if (std::optional<EngineKind> last = scan.finish(); last && !found)
                found = last;
            break;
        }
        // A script names no engine of its own, whatever it starts.
        if (total == 0 && got >= 2 && chunk[0] == '#' && chunk[1] == '!')
            return unknownBecause(QStringLiteral("a script"));
        if (std::optional<EngineKind> kind = scan.add(chunk.constData(), qsizetype(got));
            kind && !found)
            found = kind;
        total += got;
        // Only ioquake3's home folder depends on the rest of the file.
        if (found && (found->family != EngineFamily::Ioquake3 || scan.sawXdg))
            break;
    }
    if (found) {
        found->xdgData = found->family == EngineFamily::Ioquake3 && scan.sawXdg;
        return *found;
    }
    if (total < engineReadLimit)
        return EngineKind{};
    return unknownBecause(
        QStringLiteral("no version text in its first %1 MiB").arg(engineReadLimit / (1024 * 1024)));
}

} // namespace

QString EngineKind::description() const {
    switch (family) {
    case EngineFamily::Ioquake3:
        return QStringLiteral("ioquake3 (%1)").arg(version);
    case EngineFamily::Quake3e:
        return QStringLiteral("Quake3e (%1)").arg(version);
    case EngineFamily::Unknown:
        break;
    }
    const QString taken = QStringLiteral("unknown engine: taken for ioquake3");
    return unknownBecause.isEmpty() ? taken : taken + QStringLiteral(" (") + unknownBecause + u')';
}

EngineKind readEngineKind(const QString& path) {
    std::optional<FileIdentity> identity;
    return readKind(path, identity);
}

EngineKind EngineKinds::of(const QString& path) {
    const std::optional<FileIdentity> now = FileIdentity::ofPath(path);
    if (now) {
        const auto cached = known.constFind(path);
        if (cached != known.cend() && cached->identity == *now)
            return cached->kind;
    }
    std::optional<FileIdentity> read;
    EngineKind kind = readKind(path, read);
    ++reads;
    if (read)
        known.insert(path, Known{*read, kind});
    else
        known.remove(path);
    return kind;
}

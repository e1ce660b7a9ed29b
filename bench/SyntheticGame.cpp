#include "SyntheticGame.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>
#include <zip.h>

namespace SyntheticGame {

namespace {

// Bump when the generated folders change, so caches from an older generator are rebuilt.
constexpr const char* generatorVersion = "tarvolin-bench-game 1";
constexpr const char* stampName = ".complete";

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Deterministic filler, so every run benchmarks the same bytes.
QByteArray filler(quint32 seed, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed * 2654435761u + 1;
    for (char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = char(state >> 24);
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        fail(QStringLiteral("cannot create the folder %1").arg(path));
}

std::vector<Entry> basePak() {
    std::vector<Entry> entries;
    entries.reserve(3500);
    const char* kinds[] = {"textures/base_wall/%1.tga", "sound/world/%1.wav",
                           "models/mapobjects/%1.md3", "scripts/%1.shader", "gfx/2d/%1.tga"};
    for (int i = 0; entries.size() < 3500; ++i) {
        QByteArray name;
        if (i % 110 == 0)
            name = QStringLiteral("maps/q3dm%1.bsp").arg(i / 110 + 1).toLatin1();
        else
            name = QString::fromLatin1(kinds[i % 5]).arg(i).toLatin1();
        entries.push_back({name, filler(quint32(i), 16 + i % 48)});
    }
    return entries;
}

QString numbered(const char* prefix, int i) {
    return QLatin1String(prefix) + QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
}

// The archive of one downloaded map: its name decides letter case, encoding and extra entries.
std::vector<Entry> mapPak(const char* prefix, int i, Size size) {
    const QByteArray base = numbered(prefix, i).toLatin1();
    std::vector<Entry> entries;
    QByteArray map = "maps/" + base + ".bsp";
    if (i % 50 == 7)
        map = "maps/" + base.toUpper() + ".BSP";
    else if (i % 97 == 3)
        map = "maps/" + base + "_\x84\x94\x81.bsp"; // CP437 "äöü", not valid UTF-8
    entries.push_back({map, filler(quint32(i), 96)});
    entries.push_back({"levelshots/" + base + ".jpg", filler(quint32(i) + 1, 64)});
    const int extra = i % 4; // 3 to 6 entries
    if (extra >= 1)
        entries.push_back({"scripts/" + base + ".arena", filler(quint32(i) + 2, 40)});
    if (extra >= 2)
        entries.push_back({"textures/" + base + "/wall.tga", filler(quint32(i) + 3, 48)});
    if (extra >= 3)
        entries.push_back({"maps/" + base + "_ctf.bsp", filler(quint32(i) + 4, 80)});
    if (i % 10 == 0)
        entries.push_back({"env/" + base + "_up.tga", filler(quint32(i) + 5, 32)});
    if (size == Size::Large) {
        // Shared by every archive: generating gigabytes of distinct filler would take minutes.
        static const QByteArray sound = filler(7, 72 * 1024);
        entries.push_back({"sound/" + base + "/ambient.wav", sound});
    }
    return entries;
}

// Map archives prefix00000.pk3 onwards in folder, a few of them broken as downloads break.
void writeMapPaks(const QString& folder, const char* prefix, int archives, Size size) {
    makeFolder(folder);
    for (int i = 0; i < archives; ++i) {
        const QString path = folder + u'/' + numbered(prefix, i) + QStringLiteral(".pk3");
        const std::vector<Entry> entries = mapPak(prefix, i, size);
        if (i % 997 == 500) {
            writeFile(path, "This pk3 was saved by a web browser's error page.\n");
        } else if (i % 997 == 700) {
            writeZip(path, entries);
            QFile cut(path);
            if (!cut.resize(cut.size() / 2))
                fail(QStringLiteral("cannot cut %1").arg(path));
        } else {
            writeZip(path, entries);
        }
    }
}

// The folder as generate makes it unless a complete one from the same generator is there.
QString ensureFolder(const QString& folder, const std::function<void(const QString&)>& generate) {
    const QString stamp = folder + u'/' + QLatin1String(stampName);
    QFile existing(stamp);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == generatorVersion)
        return folder;
    generate(folder);
    // Written last, so an interrupted generation is redone rather than benchmarked.
    QSaveFile done(stamp);
    if (!done.open(QIODevice::WriteOnly) || done.write(generatorVersion) < 0 || !done.commit())
        fail(QStringLiteral("cannot write %1").arg(stamp));
    return folder;
}

} // namespace

void generate(const QString& folder, int archives, Size size) {
    QDir(folder).removeRecursively();
    const QString base = folder + QStringLiteral("/baseq3");
    const QString mod = folder + u'/' + QLatin1String(modFolder);
    makeFolder(base);
    makeFolder(mod + QStringLiteral("/maps"));
    writeZip(base + QStringLiteral("/pak0.pk3"), basePak());
    writeMapPaks(mod, "map", archives, size);
    for (int i = 0; i < 10; ++i)
        writeFile(mod + QStringLiteral("/maps/loose%1.bsp").arg(i), filler(quint32(i), 64));
}

QString ensure(const QString& cacheFolder, int archives, Size size) {
    const QString folder =
        cacheFolder + QStringLiteral("/game-%1%2")
                          .arg(archives)
                          .arg(size == Size::Large ? QStringLiteral("-large") : QString());
    return ensureFolder(folder, [&](const QString& into) { generate(into, archives, size); });
}

void generateHome(const QString& folder, int archives, Size size) {
    QDir(folder).removeRecursively();
    writeMapPaks(folder + u'/' + QLatin1String(modFolder), "dl", archives, size);
    writeMapPaks(folder + QStringLiteral("/baseq3"), "dlbase", homeBaseArchives, size);
    // What the game writes there beside the downloads; the listing passes it by.
    writeFile(folder + QStringLiteral("/baseq3/q3config.cfg"), "seta name \"player\"\n");
}

QString ensureHome(const QString& cacheFolder, int archives, Size size) {
    const QString folder =
        cacheFolder + QStringLiteral("/home-%1%2")
                          .arg(archives)
                          .arg(size == Size::Large ? QStringLiteral("-large") : QString());
    return ensureFolder(folder, [&](const QString& into) { generateHome(into, archives, size); });
}

void waitUntilSettled(const QString& folder) {
    // The stamp is written last, so every archive is at least as old as it.
    const QFileInfo stamp(folder + u'/' + QLatin1String(stampName));
    const qint64 age = stamp.lastModified().msecsTo(QDateTime::currentDateTime());
    if (age < 2500)
        QThread::msleep(static_cast<unsigned long>(2500 - std::max<qint64>(age, 0)));
}

void writeZip(const QString& path, const std::vector<Entry>& entries) {
    QDir().mkpath(QFileInfo(path).path());
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        fail(QStringLiteral("cannot create %1 (libzip error %2)").arg(path).arg(code));
    for (const Entry& e : entries) {
        // libzip reads the buffers only on closing, while entries is still alive.
        zip_source_t* source =
            zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        // No encoding flag: ASCII stays ASCII and CP437 bytes are stored raw, without the UTF-8
        // bit.
        const zip_int64_t index =
            source ? zip_file_add(archive, e.name.constData(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            zip_source_free(source);
            const QString reason = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            fail(QStringLiteral("cannot add an entry to %1: %2").arg(path, reason));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        fail(QStringLiteral("cannot write %1: %2").arg(path, reason));
    }
}

} // namespace SyntheticGame

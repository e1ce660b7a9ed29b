// What telling the engine's kind costs the window, which asks when the engine's tip is first shown
// and at Start: the first read of an engine-sized program, the lookup once it is known, and a file
// as large as is read that names no engine. Ratios against one stat of the file in the same run.
// Exits non-zero when a kind comes out wrong.

#include "Timing.h"
#include "gamefiles/EngineKind.h"
#include "gamefiles/FileIdentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A program's data: short strings of letters and control bytes between NULs, as an engine's
// sections look to the scan, with the version text at `at` (a fraction of the size), if any.
QByteArray programBytes(qint64 size, double at, const QByteArray& version) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        const quint32 r = (state >> 16) % 24;
        bytes[i] = r == 0 ? '\0' : char('a' + r);
    }
    if (!version.isEmpty())
        bytes.replace(qint64(double(size) * at), version.size() + 2, '\0' + version + '\0');
    return bytes;
}

QString write(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

} // namespace

int main(int argc, char* argv[]) {
    int runs = 20;
    qint64 largeMb = engineReadLimit / (1024 * 1024);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--large-mb") == 0)
            largeMb = std::max(1, std::atoi(argv[i + 1]));
    }
    QTemporaryDir folder;
    bool ok = true;
    const QString engine =
        write(folder, "ioq3ded", programBytes(qint64(1) << 20, 0.8, "ioq3 1.36+u20221123/Debian"));
    // Written a MiB at a time: the benchmark's own memory stays out of the peak.
    const QString large = folder.filePath(QStringLiteral("large"));
    {
        const QByteArray mib = programBytes(qint64(1) << 20, 0, {});
        QFile file(large);
        ok = file.open(QIODevice::WriteOnly);
        for (qint64 i = 0; ok && i < largeMb; ++i)
            ok = file.write(mib) == mib.size();
    }

    std::vector<double> stat, first, known, worst;
    EngineKinds kept;
    ok = ok && kept.of(engine).family == EngineFamily::Ioquake3;
    for (int i = 0; i < runs; ++i) {
        stat.push_back(seconds([&] { (void)FileIdentity::ofPath(engine); }));
        EngineKinds fresh;
        first.push_back(
            seconds([&] { ok = ok && fresh.of(engine).family == EngineFamily::Ioquake3; }));
        known.push_back(
            seconds([&] { ok = ok && kept.of(engine).family == EngineFamily::Ioquake3; }));
        EngineKinds none;
        worst.push_back(
            seconds([&] { ok = ok && none.of(large).family == EngineFamily::Unknown; }));
    }
    ok = ok && kept.filesRead() == 1;

    const double base = median(stat);
    std::printf("stat of the engine:              %9.3f ms\n", base * 1e3);
    std::printf("first read, 1 MiB engine:        %9.3f ms  (%.0fx)\n", median(first) * 1e3,
                median(first) / base);
    std::printf("known, not read again:           %9.3f ms  (%.2fx)\n", median(known) * 1e3,
                median(known) / base);
    std::printf("%3lld MiB naming no engine:        %9.3f ms  (%.0fx)\n", largeMb,
                median(worst) * 1e3, median(worst) / base);
    std::printf("peak memory:                     %9.1f MB\n", peakMegabytes());
    std::printf("median of %d runs (files in the page cache)\n", runs);
    if (!ok)
        std::fprintf(stderr, "an engine's kind came out wrong\n");
    return ok ? 0 : 1;
}

// Times what many stored profiles cost: reading Tarvolin.ini at start (the form made and its
// settings restored, then the window made and shown offscreen) and what Start stores (the whole
// file written again), each size in a process of its own so that its peak memory is its own.
// Exits non-zero when the stored file no longer holds every profile as it was.
//
//   tarvolin_bench_profiles [--runs R] [--no-window] [N ...]   (default 20000 100000 1000000)
//
// --runs 0 measures the start alone, for a build whose store takes too long to wait for.

#include "SilentDialogs.h"
#include "Timing.h"
#include "app/GameLocation.h"
#include "app/TMForm.h"
#include "qt/MainWindow.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

const char* const childOption = "--one";

QByteArray record(int i) {
    return "|profile " + QByteArray::number(i) + "|ioquake3.x86_64|defrag|fast.cfg|rules.cfg|";
}

// Written line by line: the whole text at once would count in the peak it is meant to measure.
bool writeSettings(const QString& path, int profiles) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk = "[Configuration]\r\nExe=ioquake3.x86_64\r\nMod=defrag\r\n"
                       "Configs=|fast.cfg|\r\nProfile=Custom\r\nRules=1\r\n[CommandLine]\r\n";
    for (int i = 0; i < SettingsFile::historyLength; ++i)
        chunk += "String" + QByteArray::number(i) + "=+set line " + QByteArray::number(i) + "\r\n";
    chunk += "[Profiles]\r\nCount=" + QByteArray::number(profiles) + "\r\n";
    for (int i = 0; i < profiles; ++i) {
        chunk += "Profile" + QByteArray::number(i) + '=' + record(i) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    chunk += "[LastMaps]\r\nCount=2\r\nMod0=defrag\r\nMap0=q3dm17\r\nMod1=osp\r\nMap1=q3dm6\r\n";
    return file.write(chunk) == chunk.size();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool holdsEveryProfile(const QString& programFolder, int profiles) {
    const QList<Profile> stored = SettingsFile(programFolder).read().profiles;
    if (stored.size() != profiles)
        return false;
    for (int i = 0; i < profiles; ++i)
        if (stored.at(i).record() != QString::fromLatin1(record(i)))
            return false;
    return true;
}

// One size, in this process: prints one line of figures.
int measure(int profiles, int runs, bool withWindow) {
    QTemporaryDir game;
    QDir(game.path()).mkpath(QStringLiteral("defrag"));
    QDir(game.path()).mkpath(QStringLiteral("osp"));
    const bool made = write(game.filePath(QStringLiteral("defrag/defrag.pk3")), {}) &&
                      write(game.filePath(QStringLiteral("defrag/fast.cfg")), {}) &&
                      write(game.filePath(QStringLiteral("defrag/rules.cfg")), {}) &&
                      write(game.filePath(QStringLiteral("osp/osp.pk3")), {}) &&
                      write(game.filePath(QStringLiteral("ioquake3.x86_64")), "#!/bin/sh\n") &&
                      QFile::setPermissions(game.filePath(QStringLiteral("ioquake3.x86_64")),
                                            QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
    if (!made || !writeSettings(game.filePath(SettingsFile::fileName), profiles)) {
        std::fprintf(stderr, "cannot write the game folder\n");
        return 1;
    }
    const double peakBefore = peakMegabytes();

    SilentDialogs dialogs;
    SystemProcessStarter starter;
    std::unique_ptr<TMForm> form;
    const double restore = seconds([&] {
        form = std::make_unique<TMForm>(
            GameLocation(game.filePath(QStringLiteral("tarvolin")), game.path()), dialogs, starter,
            QLocale(QLocale::English, QLocale::UnitedStates));
        form->FormCreate();
    });
    std::unique_ptr<MainWindow> window;
    double shown = 0;
    if (withWindow)
        shown = seconds([&] {
            window = std::make_unique<MainWindow>(*form, dialogs);
            window->show();
            QCoreApplication::processEvents();
        });

    std::vector<double> stores;
    for (int run = 0; run < runs; ++run) {
        // A new line each time, so each store changes the history as a player's Start does.
        form->gameOptions.CommandLine.setText(QStringLiteral("+set run %1").arg(run));
        stores.push_back(seconds([&] { form->SaveSettings(); }));
    }
    const bool kept = holdsEveryProfile(game.path(), profiles) && dialogs.errors.isEmpty();

    std::printf("%9d profiles  restore %9.1f ms  window %9.1f ms  store %9.1f ms  "
                "file %6.1f MB  peak %7.1f MB (%.1f MB before reading)\n",
                profiles, restore * 1e3, shown * 1e3, stores.empty() ? 0.0 : median(stores) * 1e3,
                double(QFile(game.filePath(SettingsFile::fileName)).size()) / (1 << 20),
                peakMegabytes(), peakBefore);
    std::fflush(stdout);
    if (!kept)
        std::fprintf(stderr, "%d profiles: the stored file lost or changed profiles\n", profiles);
    return kept ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int runs = 3;
    bool withWindow = true;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-window") == 0)
            withWindow = false;
        else if (std::strcmp(argv[i], childOption) == 0 && i + 1 < argc)
            return measure(std::atoi(argv[i + 1]), runs, withWindow);
        else
            sizes.push_back(std::max(0, std::atoi(argv[i])));
    }
    if (sizes.empty())
        sizes = {20000, 100000, 1000000};

    int failures = 0;
    for (const int size : sizes) {
        QStringList arguments{QStringLiteral("--runs"), QString::number(runs)};
        if (!withWindow)
            arguments.append(QStringLiteral("--no-window"));
        arguments += {QString::fromLatin1(childOption), QString::number(size)};
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            ++failures;
    }
    std::printf("store: the median of %d Start stores; peak: the process's VmHWM\n", runs);
    return failures == 0 ? 0 : 1;
}

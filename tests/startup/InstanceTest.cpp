// The built program started as a player starts it: a copy beside the game's folders, run from
// there. Each test gives its processes their own runtime folder, so that runs in parallel (and the
// two build presets) never share a lock.
#include "support/GameFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Sanitizer builds start slowly, and a loaded machine more so.
constexpr auto deadline = 30s;
constexpr int deadlineMs = 30'000;

bool waitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Whether /proc/locks lists a granted flock() on this file owned by this process. Waiters are
// listed too, behind "->", and do not count.
bool holdsFlock(qint64 pid, const QString& file) {
    struct stat st {};
    if (stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[3] == "WRITE" &&
            fields[4] == QByteArray::number(pid) && fields[5].endsWith(inode))
            return true;
    }
    return false;
}

// What a process could have left behind in a folder: every entry with its size and times.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        entries.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch())
                           .arg(info.metadataChangeTime().toMSecsSinceEpoch()));
    }
    entries.sort();
    return entries;
}

// A game folder with a copy of the program in it: the program reads descriptions from its own
// folder, so a link to the build tree would look in the wrong place.
class Installation {
public:
    Installation() {
        game.write(QStringLiteral("baseq3/pak0.pk3"));
        game.write(QStringLiteral("defrag/zz.pk3"));
        game.write(QStringLiteral("defrag/description.txt"), "DeFRaG");
        if (!QFile::copy(QStringLiteral(TARVOLIN_BINARY), program()) ||
            !QFile::setPermissions(program(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner))
            ADD_FAILURE() << "cannot copy the program into " << game.path().toStdString();
    }

    QString program() const { return game.pathOf(QStringLiteral("tarvolin")); }
    const QString& folder() const { return game.path(); }

private:
    GameFolder game;
};

// Starts the program in its game folder, with this environment on top of the test's own.
std::unique_ptr<QProcess> start(const Installation& where,
                                const QList<std::pair<QString, QString>>& variables) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(where.folder());
    process->start(where.program(), {});
    EXPECT_TRUE(process->waitForStarted(deadlineMs)) << process->errorString().toStdString();
    return process;
}

// Whether the process holds the lock: found with a deadline, since taking it is the program's
// first step but still takes a moment.
bool takesLock(QProcess& process, const QString& lockFile) {
    const qint64 pid = process.processId();
    waitUntil([&] { return holdsFlock(pid, lockFile) || process.state() != QProcess::Running; });
    EXPECT_EQ(process.state(), QProcess::Running) << "exited with " << process.exitCode() << ": "
                                                  << process.readAllStandardError().toStdString();
    return holdsFlock(pid, lockFile);
}

// One user session: the processes started through it share the lock, and nothing else does.
class Session {
public:
    Session() { EXPECT_TRUE(runtime.isValid()); }

    QString lockFile() const { return runtime.path() + QStringLiteral("/tarvolin-OneOnly.lock"); }
    QString runtimeFolder() const { return runtime.path(); }

    std::unique_ptr<QProcess> start(const Installation& where,
                                    const QString& platform = QStringLiteral("offscreen")) const {
        return ::start(where, {{QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()},
                               {QStringLiteral("QT_QPA_PLATFORM"), platform}});
    }

private:
    QTemporaryDir runtime;
};

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(deadlineMs);
}

TEST(Instance, SecondStartExitsOneWhileTheFirstRuns) {
    const Installation game;
    const Session session;
    const auto first = session.start(game);
    ASSERT_TRUE(takesLock(*first, session.lockFile()));

    // A display that does not exist: a copy that went on to open any window would abort here.
    const auto second = session.start(game, QStringLiteral("no-such-platform"));
    ASSERT_TRUE(second->waitForFinished(deadlineMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(second->readAllStandardError(), QByteArray());
    EXPECT_EQ(second->readAllStandardOutput(), QByteArray());

    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(holdsFlock(first->processId(), session.lockFile()));
    stop(*first);
}

TEST(Instance, SecondStartFromAnotherGameFolderTouchesNoFile) {
    // The lock is per user, not per game folder. A second folder that only the second copy sees
    // shows whatever it would write at start-up, apart from what the first one does.
    const Installation firstGame;
    const Installation secondGame;
    const Session session;
    const auto first = session.start(firstGame);
    ASSERT_TRUE(takesLock(*first, session.lockFile()));

    const QStringList gameBefore = snapshot(secondGame.folder());
    const QStringList runtimeBefore = snapshot(session.runtimeFolder());
    const auto second = session.start(secondGame);
    ASSERT_TRUE(second->waitForFinished(deadlineMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(snapshot(secondGame.folder()), gameBefore);
    EXPECT_EQ(snapshot(session.runtimeFolder()), runtimeBefore);

    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

TEST(Instance, LockIsFreedWhenTheHolderIsKilled) {
    const Installation game;
    const Session session;
    const auto first = session.start(game);
    ASSERT_TRUE(takesLock(*first, session.lockFile()));

    // SIGKILL: nothing of the program runs, only the kernel can give the lock back.
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGKILL), 0);
    ASSERT_TRUE(first->waitForFinished(deadlineMs));
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);

    const auto next = session.start(game);
    EXPECT_TRUE(takesLock(*next, session.lockFile()));
    stop(*next);
}

TEST(Instance, LockGoesToTheTempFolderWhenTheRuntimeFolderIsNotPrivate) {
    // A runtime folder that others may enter could hold a file planted by them.
    const Installation game;
    QTemporaryDir shared;
    QTemporaryDir temp;
    ASSERT_TRUE(shared.isValid() && temp.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);

    const auto process =
        start(game, {{QStringLiteral("XDG_RUNTIME_DIR"), shared.path()},
                     {QStringLiteral("TMPDIR"), temp.path()},
                     {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    EXPECT_TRUE(takesLock(*process,
                          temp.path() +
                              QStringLiteral("/tarvolin-%1/tarvolin-OneOnly.lock").arg(geteuid())));
    EXPECT_EQ(snapshot(shared.path()), QStringList());
    stop(*process);
}

} // namespace

// Saves the system refuses — a file size limit, a full disk, a folder the user may not write, a
// folder standing in the file's place: each writer reports it, the old file stays as it was, and
// nothing is left beside it. A file the user may write in a folder that refuses new files is
// written in place instead.
#include "base/Error.h"
#include "files/IniFile.h"
#include "launch/MapCommandFile.h"
#include "support/GameFolder.h"
#include "tuning/CvarConfigWriting.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A writer of one of the program's files: saves new content over path and returns what it reported
// ("" when it reported success).
struct Writer {
    const char* name;
    const char* file;
    std::function<QString(const QString& path)> save;
    // A part of what a successful save writes.
    QByteArray written;
};

QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// As many cvars as make a file of about size bytes, each on its own line as the game runs them,
// and no larger than the game runs.
CvarRows cvarsOfSize(int size) {
    CvarRows rows;
    for (int i = 0; i * 36 < std::min(size, 60000); ++i)
        rows.append({QStringLiteral("cvar_of_a_long_name_%1").arg(i), QStringLiteral("1.000")});
    return rows;
}

// The writers, each saving about size bytes. Contents past the write buffers of a stream fail as
// they are written; small ones only when they are flushed, which is where a save loses them.
std::vector<Writer> writersOf(int size) {
    const QByteArray text(size, 'x');
    const CvarRows cvars = cvarsOfSize(size);
    return {
        {"settings", "Tarvolin.ini",
         [text](const QString& path) {
             return errorOf([&] { IniFile(path).writeString("Configuration", "Exe", text); });
         },
         text},
        {"cvar config", "morvex_config.cfg",
         [cvars](const QString& path) {
             return errorOf([&] { saveCvarConfig(path, cvars, {".", ","}); });
         },
         QStringLiteral("seta %1 \"1\"\r\n").arg(cvars.last().name).toUtf8()},
        {"map command file", "createmap.tarvolin",
         [text](const QString& path) {
             return writeMapCommandFile(path, text) ? QString() : QStringLiteral("not written");
         },
         text},
    };
}

const std::vector<Writer> writers = writersOf(200000);
// What ordinary files hold: a few dozen bytes.
const std::vector<Writer> smallWriters = writersOf(100);

// Runs the save in a child process set up by prepare (a limit or another user), so the limit ends
// with the child; returns the writer's report.
QString saveInChild(const Writer& writer, const QString& path,
                    const std::function<void()>& prepare) {
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        prepare();
        const QByteArray report = writer.save(path).toUtf8();
        const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    close(fds[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << writer.name << ": the saving child did not end normally, status " << status;
    return QString::fromUtf8(report);
}

std::vector<Writer> allWriters() {
    std::vector<Writer> all = writers;
    all.insert(all.end(), smallWriters.begin(), smallWriters.end());
    return all;
}

// The checks every refused save must pass.
void expectRefusedAndKept(const Writer& writer, const QString& folder, const QString& report,
                          const QByteArray& old, const QStringList& before) {
    const QString path = folder + u'/' + QLatin1String(writer.file);
    EXPECT_FALSE(report.isEmpty()) << writer.name << ": the refused save was reported as done";
    // The map command file is not reported: the map then goes on the command line instead.
    if (QLatin1String(writer.name) != QLatin1String("map command file")) {
        EXPECT_TRUE(report.contains(path)) << writer.name << ": " << report.toStdString();
    }
    EXPECT_EQ(contents(path), old) << writer.name << ": the old file changed";
    EXPECT_EQ(entries(folder), before) << writer.name << ": something was left beside the file";
}

TEST(RefusedSave, FileSizeLimitIsReportedAndKeepsTheOldFile) {
    const struct {
        const std::vector<Writer>& writers;
        rlim_t limit;
    } cases[] = {{writers, 4096}, {smallWriters, 40}};
    for (const auto& [writers, limitBytes] : cases)
        for (const Writer& writer : writers) {
            GameFolder game;
            const QString path = game.write(writer.file, "old content\r\n");
            const QStringList before = entries(game.path());
            const QString report = saveInChild(writer, path, [limitBytes = limitBytes] {
                // As the program does: a write past the limit then fails instead of killing it.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{limitBytes, limitBytes};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
            SCOPED_TRACE(limitBytes);
            expectRefusedAndKept(writer, game.path(), report, "old content\r\n", before);
        }
}

TEST(RefusedSave, FolderTheUserMayNotWriteIsReportedAndKeepsTheOldFile) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as another user";
    for (const Writer& writer : writers) {
        GameFolder game;
        const QString path = game.write(writer.file, "old content\r\n");
        // Readable and passable for everyone, writable by its owner only.
        QFile::setPermissions(game.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        const QStringList before = entries(game.path());
        const QString report = saveInChild(writer, path, [nobody] {
            if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(4);
        });
        expectRefusedAndKept(writer, game.path(), report, "old content\r\n", before);
    }
}

// A folder only its owner may write, holding a file everyone may write, as a shared game folder
// with the player's own config in it.
void refuseNewFilesButNotTheFile(const QString& folder, const QString& path) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther);
}

TEST(RefusedSave, AFileTheUserMayWriteInAFolderHeMayNotIsWrittenInPlace) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as another user";
    for (const Writer& writer : writers) {
        GameFolder game;
        const QString path = game.write(writer.file, "old content, longer than nothing\r\n");
        refuseNewFilesButNotTheFile(game.path(), path);
        const QStringList before = entries(game.path());
        const QString report = saveInChild(writer, path, [nobody] {
            if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(4);
        });
        EXPECT_EQ(report, "") << writer.name;
        EXPECT_TRUE(contents(path).contains(writer.written))
            << writer.name << ": the new content is there";
        EXPECT_EQ(entries(game.path()), before) << writer.name << ": nothing beside the file";
    }
}

TEST(RefusedSave, AFullDiskRefusesAnInPlaceSaveBeforeAByteChanges) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to act as another user";
    for (const Writer& writer : allWriters()) {
        GameFolder game;
        const QString disk = game.makeFolder("disk");
        if (mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        const QString path = disk + u'/' + QLatin1String(writer.file);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content\r\n");
        }
        {
            QFile filler(disk + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(1024, 'f');
            while (filler.write(block) == block.size())
                ;
        }
        refuseNewFilesButNotTheFile(disk, path);
        const QStringList before = entries(disk);
        const QString report = saveInChild(writer, path, [nobody] {
            if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(4);
        });
        expectRefusedAndKept(writer, disk, report, "old content\r\n", before);
        umount(QFile::encodeName(disk).constData());
    }
}

TEST(RefusedSave, FullDiskIsReportedAndKeepsTheOldFile) {
    for (const Writer& writer : allWriters()) {
        GameFolder game;
        const QString disk = game.makeFolder("disk");
        if (mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        const QString path = disk + u'/' + QLatin1String(writer.file);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content\r\n");
        }
        {
            QFile filler(disk + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(1024, 'f');
            while (filler.write(block) == block.size())
                ;
        }
        const QStringList before = entries(disk);
        const QString report = writer.save(path);
        expectRefusedAndKept(writer, disk, report, "old content\r\n", before);
        umount(QFile::encodeName(disk).constData());
    }
}

TEST(RefusedSave, FolderInTheFilesPlaceIsReportedAndKept) {
    for (const Writer& writer : writers) {
        GameFolder game;
        const QString path = game.makeFolder(writer.file);
        game.write(QLatin1String(writer.file) + QStringLiteral("/inside"), "kept");
        const QStringList before = entries(game.path());
        const QString report = writer.save(path);
        EXPECT_FALSE(report.isEmpty()) << writer.name;
        EXPECT_EQ(contents(path + QStringLiteral("/inside")), "kept") << writer.name;
        EXPECT_EQ(entries(game.path()), before) << writer.name;
    }
}

} // namespace

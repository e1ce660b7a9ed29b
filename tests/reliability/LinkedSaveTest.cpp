// A symbolic link where the program writes one of its files, as an archive unpacked into the game
// folder can plant: the save never writes where the link leads. The program's own files replace
// the link; a config, which a player may link on purpose, is written through only into the game's
// folders and refused anywhere else.
#include "base/Error.h"
#include "files/IniFile.h"
#include "launch/MapCommandFile.h"
#include "support/GameFolder.h"
#include "tuning/CvarConfigWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

struct Writer {
    const char* name;
    const char* file;
    // Saves over path in the game folder; returns the report, "" for success.
    std::function<QString(const QString& path, const QString& gameFolder)> save;
    QByteArray written;
    // Whether a link there may be written through (into the game's folders).
    bool linkable;
};

const Writer writers[] = {
    {"settings", "Tarvolin.ini",
     [](const QString& path, const QString&) {
         return errorOf([&] { IniFile(path).writeString("Configuration", "Exe", "ioq3"); });
     },
     "Exe=ioq3", false},
    {"map command file", "createmap.tarvolin",
     [](const QString& path, const QString&) {
         return writeMapCommandFile(path, "q3dm17") ? QString() : QStringLiteral("not written");
     },
     "map q3dm17", false},
    {"cvar config", "morvex_config.cfg",
     [](const QString& path, const QString& gameFolder) {
         return errorOf([&] {
             saveCvarConfig(path, {{"cg_fov", "110.000"}}, {".", ","}, {gameFolder});
         });
     },
     "seta cg_fov \"110\"", true},
};

bool isLink(const QString& path) {
    return QFileInfo(path).isSymLink();
}

TEST(LinkedSave, ALinkToAFileOutsideTheGameNeverChangesThatFile) {
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        GameFolder game;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral(".bashrc"));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("alias ls='ls --color'\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        const QString path = game.pathOf(QLatin1String(writer.file));
        ASSERT_TRUE(QFile::link(target, path));
        const QString report = writer.save(path, game.path());
        EXPECT_EQ(fileBytes(target), "alias ls='ls --color'\n");
        if (writer.linkable) {
            // Refused, saying where the link leads; the link stays for the player to see.
            EXPECT_TRUE(report.contains(path)) << report.toStdString();
            EXPECT_TRUE(report.contains(target)) << report.toStdString();
            EXPECT_TRUE(isLink(path));
        } else {
            EXPECT_EQ(report, "");
            EXPECT_FALSE(isLink(path));
            EXPECT_TRUE(fileBytes(path).contains(writer.written));
            // The settings carry what was read through the link: no more readable than it was.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
}

TEST(LinkedSave, ALinkToADeviceOrToNothingIsNeverWrittenThrough) {
    for (const Writer& writer : writers)
        for (const bool device : {true, false}) {
            SCOPED_TRACE(writer.name);
            SCOPED_TRACE(device ? "device" : "dangling");
            GameFolder game;
            QTemporaryDir outside;
            const QString target = outside.filePath(QStringLiteral("zero"));
            if (device &&
                ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                GTEST_SKIP() << "cannot make a device node here";
            const QString path = game.pathOf(QLatin1String(writer.file));
            ASSERT_TRUE(QFile::link(target, path));
            const QString report = writer.save(path, game.path());
            struct stat st {};
            if (device) {
                ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &st), 0);
                EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
            } else {
                EXPECT_FALSE(QFileInfo::exists(target)) << "the link's target was created";
            }
            if (writer.linkable) {
                EXPECT_TRUE(report.contains(path)) << report.toStdString();
                EXPECT_TRUE(isLink(path));
            } else if (report.isEmpty()) {
                EXPECT_TRUE(fileBytes(path).contains(writer.written));
            } else {
                // The settings are read before they are written, and a link to no regular file
                // holds none: refused, the link left as it was.
                EXPECT_EQ(QLatin1String(writer.file), QLatin1String("Tarvolin.ini"));
                EXPECT_TRUE(report.contains(path)) << report.toStdString();
                EXPECT_TRUE(isLink(path));
            }
        }
}

TEST(LinkedSave, AConfigLinkedWithinTheGameFolderIsWrittenThroughAndStaysLinked) {
    const Writer& config = writers[2];
    GameFolder game;
    const QString shared = game.write("shared/morvex_config.cfg", "seta cg_fov \"90\"\r\n");
    const QString path = game.pathOf(QStringLiteral("osp/morvex_config.cfg"));
    game.makeFolder("osp");
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared/morvex_config.cfg"), path));
    EXPECT_EQ(config.save(path, game.path()), "");
    EXPECT_TRUE(isLink(path));
    EXPECT_EQ(fileBytes(shared), "seta cg_fov \"110\"\r\n");
}

} // namespace

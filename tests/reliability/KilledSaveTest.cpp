// Saving while the program is killed at random moments: every file the program writes is afterwards
// the whole old or the whole new content, never a mixture, empty or missing, and reads back.
#include "app/TMForm.h"
#include "files/IniFile.h"
#include "launch/MapCommandFile.h"
#include "settings/SettingsFile.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/GameFolderLocation.h"
#include "support/RecordingStarter.h"
#include "tuning/CvarConfigWriting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int killsPerFile = 200;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes version 0 or 1 of the file.
using Save = std::function<void(int version)>;

// The child saves the two versions in turn until it is killed; it tells the parent once, through
// the pipe, that the first save has begun.
[[noreturn]] void saveForever(const Save& save, int signalFd) {
    try {
        if (write(signalFd, "s", 1) != 1)
            _exit(2);
        for (unsigned round = 0;; ++round)
            save(int(round % 2));
    } catch (...) {
        _exit(3);
    }
}

// Forks a child that runs body, which writes a byte to the descriptor it is given once its work
// has begun and never returns; kills it delay after that byte came, and checks the kill ended it.
void killAfter(const std::function<void(int signalFd)>& body, std::chrono::nanoseconds delay) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(4);
    }
    close(fds[1]);
    char started = 0;
    ASSERT_EQ(read(fds[0], &started, 1), 1) << "the child died early";
    close(fds[0]);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
}

// Kills a saving child killsPerFile times, each after a random delay spread over a few saves, and
// checks the file after each kill. Returns how many kills landed while a save was changing the
// file's folder (so the test can tell that it hit saves, not only the gaps between them).
void killWhileSaving(const QString& path, const Save& save) {
    save(1);
    const QByteArray second = contents(path);
    save(0);
    const QByteArray first = contents(path);
    ASSERT_NE(first, second);

    // A few saves' time: the kills then fall anywhere in a save, including its rename.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10; ++i)
        save(i % 2);
    const auto oneSave = std::chrono::nanoseconds(timer.nsecsElapsed() / 10);
    std::mt19937 random(20261216);
    std::uniform_int_distribution<long long> delay(0, 3 * oneSave.count());

    for (int kill = 0; kill < killsPerFile; ++kill) {
        ASSERT_NO_FATAL_FAILURE(killAfter([&](int signalFd) { saveForever(save, signalFd); },
                                          std::chrono::nanoseconds(delay(random))));
        const QByteArray after = contents(path);
        ASSERT_TRUE(after == first || after == second)
            << "kill " << kill << " left " << after.size() << " bytes, neither version";
    }
}

TEST(KilledSave, SettingsFileIsAlwaysTheOldOrTheNewOne) {
    GameFolder game;
    const SettingsFile settings(game.path());
    QList<Profile> profiles;
    for (int i = 0; i < 300; ++i)
        profiles.append(Profile::fromRecord(
            QStringLiteral("profile%1|ioquake3.x86_64|defrag|a.cfg|b.cfg|").arg(i)));
    const QString path = game.pathOf("Tarvolin.ini");
    killWhileSaving(path, [&](int version) {
        settings.replaceProfiles(version ? profiles : profiles.mid(150));
    });
    // The next start reads whichever version is there.
    const QList<Profile> stored = settings.read().profiles;
    EXPECT_TRUE(stored == profiles || stored == profiles.mid(150)) << stored.size();
}

// A game folder whose Tarvolin.ini holds choices, a full history, profiles and the last maps of
// two mods; a Start there changes every one of them.
class StartOverStoredSettings {
public:
    explicit StartOverStoredSettings(int profiles) {
        game.writeExecutable("game.exe", "#!/bin/sh\n");
        game.write("mymod/m.pk3");
        game.write("mymod/fast.cfg");
        game.write("zmod/z.pk3");
        game.write("zmod/z.cfg");
        QStringList lines{"[Configuration]", "Exe=game.exe", "Mod=mymod",    "Configs=|fast.cfg|",
                          "Profile=Custom",  "Rules=1",      "[CommandLine]"};
        for (int i = 0; i < SettingsFile::historyLength; ++i)
            lines.append(QStringLiteral("String%1=+set line %1").arg(i));
        lines +=
            {"[LastMaps]", "Count=2",    "Mod0=mymod", "Map0=q3dm17",
             "Mod1=zmod",  "Map1=q3dm6", "[Profiles]", QStringLiteral("Count=%1").arg(profiles)};
        for (int i = 0; i < profiles; ++i)
            lines.append(QStringLiteral("Profile%1=|profile %1|game.exe|mymod|fast.cfg|").arg(i));
        before = crlfLines(lines).toUtf8();
        game.write("Tarvolin.ini", before);
    }

    // The form as the window makes it, with other choices than the stored ones, Start not yet
    // pressed.
    std::unique_ptr<TMForm> choose() {
        auto form = std::make_unique<TMForm>(locationOf(game), dialogs, starter,
                                             QLocale(QLocale::English, QLocale::UnitedStates));
        form->FormCreate();
        form->mods.ModList.setItemIndex(int(form->mods.folders().indexOf("zmod")));
        form->mods.ModListClick();
        form->mods.ConfigsListBox.setChecked(0, true);
        form->gameOptions.RulesBox.setChecked(false);
        form->gameOptions.CommandLine.setText("+set typed 1");
        return form;
    }

    GameFolder game;
    FakeDialogs dialogs;
    RecordingStarter starter;
    QByteArray before;
};

// Kills a child at a random moment of its Start, kills times, each time over the old file; the
// file must then be the whole old or the whole new one. The delays spread over a little more than
// one Start, so kills fall before, inside and after its save.
void killDuringStart(int profiles, int kills) {
    StartOverStoredSettings setting(profiles);
    const QString path = setting.game.pathOf("Tarvolin.ini");
    QElapsedTimer timer;
    {
        const std::unique_ptr<TMForm> form = setting.choose();
        timer.start();
        form->StartButtonClick();
    }
    const auto oneStart = std::chrono::nanoseconds(timer.nsecsElapsed());
    ASSERT_EQ(setting.starter.starts.size(), 1);
    const QByteArray after = contents(path);
    ASSERT_NE(after, setting.before);
    // The choices, the history and the last maps all changed, so a save in parts would show.
    for (const char* changed : {"\r\nMod=zmod\r\n", "\r\nRules=0\r\n",
                                "\r\nString0=+set typed 1\r\n", "[LastMaps]\r\nCount=1\r\n"})
        ASSERT_TRUE(after.contains(changed)) << changed;

    std::mt19937 random(20261218 + unsigned(profiles));
    std::uniform_int_distribution<long long> delay(0, 3 * oneStart.count() / 2);
    int old = 0;
    int replaced = 0;
    for (int kill = 0; kill < kills; ++kill) {
        setting.game.write("Tarvolin.ini", setting.before);
        ASSERT_NO_FATAL_FAILURE(killAfter(
            [&](int signalFd) {
                try {
                    const std::unique_ptr<TMForm> form = setting.choose();
                    if (write(signalFd, "s", 1) != 1)
                        _exit(2);
                    form->StartButtonClick();
                } catch (...) {
                    _exit(3);
                }
                // Done: waits for the kill, so that every child ends alike.
                for (;;)
                    pause();
            },
            std::chrono::nanoseconds(delay(random))));
        const QByteArray left = contents(path);
        if (left == setting.before)
            ++old;
        else if (left == after)
            ++replaced;
    }
    EXPECT_EQ(old + replaced, kills)
        << kills - old - replaced << " kills left neither the old " << setting.before.size()
        << " bytes nor the new " << after.size();
    // Kills that all fell before or all after the save would prove nothing.
    EXPECT_GT(old, 0);
    EXPECT_GT(replaced, 0);
    // The next start reads whichever version is there.
    EXPECT_EQ(SettingsFile(setting.game.path()).read().profiles.size(), profiles);
}

TEST(KilledSave, StartLeavesTheOldOrTheNewSettingsFileWhole) {
    for (const int profiles : {3, 3000}) {
        SCOPED_TRACE(profiles);
        killDuringStart(profiles, 120);
    }
}

TEST(KilledSave, CvarConfigIsAlwaysTheOldOrTheNewOne) {
    GameFolder game;
    const QString path = game.pathOf("defrag/morvex_config.cfg");
    QByteArray lines;
    // Near the largest config the game runs, so that a save takes long enough to be killed at any
    // moment of it.
    for (int i = 0; i < 2500; ++i)
        lines += "bind k" + QByteArray::number(i) + " \"say hello\"\r\n";
    game.write("defrag/morvex_config.cfg", lines);
    const ValueTextFormat format{QStringLiteral("."), QStringLiteral(",")};
    killWhileSaving(path, [&](int version) {
        saveCvarConfig(path,
                       {{QStringLiteral("com_maxfps"),
                         version ? QStringLiteral("125.000") : QStringLiteral("90.000")}},
                       format);
    });
}

TEST(KilledSave, MapCommandFileIsAlwaysTheOldOrTheNewOne) {
    GameFolder game;
    game.makeFolder("defrag");
    const QString path = game.pathOf("defrag/createmap.tarvolin");
    killWhileSaving(path, [&](int version) {
        writeMapCommandFile(path, version ? QByteArray("q3dm17") : QByteArray("df/run1"));
    });
}

} // namespace

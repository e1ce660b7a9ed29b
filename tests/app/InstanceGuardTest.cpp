// The lock that keeps a second copy from running, when the user has no private runtime folder and
// it lives in the temporary folder every user shares.
#include "app/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No runtime folder, and a temporary folder of the test's own standing for /tmp.
class SharedTemporaryFolder : public testing::Test {
protected:
    // The environment is changed before a guard exists, since the guard derives its path from it.
    // Mode 01777 is that of /tmp: everyone may create entries, but the sticky bit stops users from
    // removing those of others.
    SharedTemporaryFolder() {
        runtime = qgetenv("XDG_RUNTIME_DIR");
        temporary = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        chmod(QFile::encodeName(shared.path()).constData(), 01777);
    }
    ~SharedTemporaryFolder() override {
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", temporary);
    }
    // The user's number is part of the name, so users sharing the folder get different ones: user
    // 1000 has tarvolin-1000.
    QString ownFolder() const {
        return shared.path() + QStringLiteral("/tarvolin-%1").arg(geteuid());
    }

    QTemporaryDir shared;
    QByteArray runtime;
    QByteArray temporary;
};

TEST_F(SharedTemporaryFolder, TheLockLivesInAFolderOfTheUsersOwnThatOnlyHeMayEnter) {
    const InstanceGuard first(QStringLiteral("Test"));
    EXPECT_TRUE(first.acquired());
    struct stat st {};
    // lstat looks at the entry itself, so a link to a folder would not pass as a folder.
    ASSERT_EQ(lstat(QFile::encodeName(ownFolder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(InstanceGuard::lockPath(QStringLiteral("Test")).startsWith(ownFolder() + u'/'));

    // The first guard is still alive and holds the lock, even though both are in one process. The
    // empty refusal tells this case from a folder that cannot be used.
    const InstanceGuard second(QStringLiteral("Test"));
    EXPECT_FALSE(second.acquired());
    EXPECT_FALSE(second.refusal()) << "a copy already running is no fault to report";
}

TEST_F(SharedTemporaryFolder, AFolderOfTheUsersOwnLeftOpenIsClosedToOthers) {
    ASSERT_EQ(mkdir(QFile::encodeName(ownFolder()).constData(), 0777), 0);
    // mkdir's mode is reduced by the umask, for example to 0755, so chmod sets the full 0777 the
    // test needs.
    chmod(QFile::encodeName(ownFolder()).constData(), 0777);
    const InstanceGuard guard(QStringLiteral("Test"));
    EXPECT_TRUE(guard.acquired());
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(ownFolder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SharedTemporaryFolder, AFolderAnotherUserMadeFirstIsRefusedWithAReason) {
    const passwd* nobody = getpwnam("nobody");
    // Giving a folder away takes root, and the account may not exist on this system.
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to give the folder to another user";
    ASSERT_EQ(mkdir(QFile::encodeName(ownFolder()).constData(), 0777), 0);
    ASSERT_EQ(chown(QFile::encodeName(ownFolder()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const InstanceGuard guard(QStringLiteral("Test"));
    EXPECT_FALSE(guard.acquired());
    ASSERT_TRUE(guard.refusal());
    EXPECT_TRUE(guard.refusal()->contains(ownFolder())) << guard.refusal()->toStdString();
    EXPECT_TRUE(guard.refusal()->contains(QStringLiteral("another user")));
}

TEST_F(SharedTemporaryFolder, ALinkPlantedInTheFoldersPlaceIsRefusedAndNotFollowed) {
    QTemporaryDir elsewhere;
    // The link's target belongs to the same user, so a check that followed the link would find a
    // proper owner. The link itself has to be noticed, and the target must stay empty.
    ASSERT_TRUE(QFile::link(elsewhere.path(), ownFolder()));
    const InstanceGuard guard(QStringLiteral("Test"));
    EXPECT_FALSE(guard.acquired());
    ASSERT_TRUE(guard.refusal());
    EXPECT_TRUE(guard.refusal()->contains(ownFolder()));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

} // namespace

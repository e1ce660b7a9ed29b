// A game folder on a disk with no room left, as the player meets it: Save on the tuning page and
// Start report what failed and leave his files as they were, however small they are.
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

class FullDisk : public FormFixture {
protected:
    void SetUp() override {
        // Mounting needs root, so other users skip the test before the mount is tried. The tmpfs
        // covers the game folder and its 256 KiB limit lets fill() use up the space quickly.
        if (geteuid() != 0 || mount("tmpfs", QFile::encodeName(game.path()).constData(), "tmpfs", 0,
                                    "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        // TearDown runs after a skip too; this flag keeps it from unmounting a folder nothing was
        // mounted on.
        mounted = true;
        // The files have to be written after the mount, which would hide anything put in the
        // folder earlier.
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm17.bsp"});
        game.writeArchive("osp/osp.pk3", {"maps/osp1.bsp"});
        game.writeExecutable("quake3.exe", "#!/bin/sh\n");
        game.writeCatalogue({"cg_fov:90:130:1"});
        game.write("osp/morvex_config.cfg", config);
        game.write("Tarvolin.ini", settings);
    }
    void TearDown() override {
        // The form goes first, while its folder still exists. MNT_DETACH lets the unmount succeed
        // even if some file there is still open.
        form.reset();
        if (mounted)
            umount2(QFile::encodeName(game.path()).constData(), MNT_DETACH);
    }
    void fill() const {
        QFile filler(game.pathOf(QStringLiteral("filler")));
        // Without a buffer the write itself meets the full disk, so a short or failed write ends
        // the loop below.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size())
            ;
    }

    const QByteArray config = "seta cg_fov \"118\"\r\n";
    const QByteArray settings = "[Configuration]\r\nExe=quake3.exe\r\nMod=osp\r\n";
    bool mounted = false;
};

TEST_F(FullDisk, SaveOnTheTuningPageSaysWhyAndKeepsTheConfig) {
    make();
    fill();
    // The file's "118" appears as "118.000", so the value set next differs from the saved one.
    ASSERT_EQ(form->tuning.MorvexCvarTable.value(1), "118.000");
    form->tuning.MorvexCvarTable.setValue(1, "121.000");
    const std::optional<QString> error = errorOf([&] { form->MorvexSaveButtonClick(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(game.pathOf("osp/morvex_config.cfg"))) << error->toStdString();
    EXPECT_TRUE(error->contains("No space left on device")) << error->toStdString();
    EXPECT_EQ(fileBytes(game.pathOf("osp/morvex_config.cfg")), config);
    EXPECT_FALSE(form->tuning.MorvexCvarInfo.lines().join(u' ').contains("Saved"));
}

TEST_F(FullDisk, StartSaysTheSettingsWereNotSavedAndKeepsThem) {
    make();
    form->gameOptions.CommandLine.setText(QStringLiteral("+set r_mode 4"));
    fill();
    const std::optional<QString> error = errorOf([&] { form->StartButtonClick(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(game.pathOf("Tarvolin.ini"))) << error->toStdString();
    EXPECT_EQ(fileBytes(game.pathOf("Tarvolin.ini")), settings);
}

} // namespace

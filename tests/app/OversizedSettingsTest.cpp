// A settings file past what is read: the window says so once it shows, and nothing the player
// does afterwards writes over the file, which would replace it by the little that was read.
#include "files/TextFile.h"
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray digestOf(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && hash.addData(&file));
    return hash.result();
}

class OversizedSettings : public FormFixture {
protected:
    OversizedSettings() {
        game.write("baseq3/pak0.pk3");
        game.write("defrag/zz.pk3");
        game.writeExecutable("quake3.x86_64", "#!/bin/sh\n");
        game.writeCatalogue();
        path = game.write("Tarvolin.ini", "[Configuration]\r\nExe=quake3.x86_64\r\nMod=defrag\r\n"
                                          "[Profiles]\r\nCount=1\r\n"
                                          "Profile0=mine|quake3.x86_64|defrag||\r\n");
        // The rest reads as zeros and takes no room on the disk.
        EXPECT_TRUE(QFile::resize(path, TextFile::defaultLimit + 1));
        before = digestOf(path);
    }

    QString path;
    QByteArray before;
};

TEST_F(OversizedSettings, IsReportedWithItsSizeOnceTheWindowShows) {
    make();
    EXPECT_TRUE(form->profiles.storedProfiles().isEmpty()) << "nothing of the file is read";
    EXPECT_EQ(errorOf([&] { form->FormShow(); }),
              QStringLiteral("The settings file \"%1\" is 33,554,433 bytes, more than the "
                             "33,554,432 it may hold: the choices, profiles and history in it are "
                             "not read, and nothing is saved over it. Make it smaller or move it "
                             "away to save them again.")
                  .arg(path));
}

TEST_F(OversizedSettings, StartRunsTheGameAndReportsTheFileUnwrittenAsDoEveryOtherSave) {
    make();
    const std::optional<QString> started = errorOf([&] { form->StartButtonClick(); });
    EXPECT_EQ(starter.starts.size(), 1) << "the game starts all the same";
    EXPECT_EQ(started, "Unable to write to " + path);
    form->profiles.ProfileNameEdit.setText("new");
    EXPECT_EQ(errorOf([&] { form->CreateButtonClick(); }), "Unable to write to " + path);
    EXPECT_EQ(errorOf([&] { form->programOptions.ClearCMDButtonClick(); }),
              "Unable to write to " + path);
    EXPECT_EQ(QFileInfo(path).size(), TextFile::defaultLimit + 1);
    EXPECT_EQ(digestOf(path), before);
}

} // namespace

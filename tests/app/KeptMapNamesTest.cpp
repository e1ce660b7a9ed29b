#include "support/ArchiveChanges.h"
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program started again and again over one game folder, with a cache folder of the test's own
// standing in for the user's.
class KeptMapNames : public FormFixture {
protected:
    KeptMapNames() {
        game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp", "maps/q3dm17.bsp"});
        game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm2.bsp"});
        game.writeArchive("defrag/df.pk3", {"maps/st1.bsp"});
        game.writeArchive("defrag/old.pk3", {"maps/old.bsp"});
        game.write("defrag/broken.pk3", "PK\x03\x04 cut short");
        game.write("defrag/maps/runkull.bsp");
    }

    // A new run with the defrag mod selected; its archives count as settled, so that what it
    // reads is kept.
    void start(bool keepingMaps = true) {
        build(GameLocation(game.pathOf("tarvolin"), game.path(),
                           keepingMaps ? cacheFolder() : QString()))
            .FormCreate();
        form->maps.MapNames = MapNameCache(farFuture);
        selectMod("defrag");
    }
    // A Get, and the index written once it has changed.
    QString get() {
        const QString report = errorOf([&] { form->GetButtonClick(); }).value_or(QString());
        form->maps.MapIndex.finishWriting();
        return report;
    }
    QStringList origins() const {
        QStringList all;
        for (int i = 0; i < form->maps.MapBox.count(); ++i)
            all.append(form->maps.mapOrigin(i));
        return all;
    }
    QString cacheFolder() const { return cache.path() + QStringLiteral("/Tarvolin"); }
    QStringList indexFiles() const { return QDir(cacheFolder()).entryList(QDir::Files); }

    QTemporaryDir cache;
};

TEST_F(KeptMapNames, ARestartedProgramShowsWhatAFreshGetShowsReadingOnlyTheChangedArchives) {
    start();
    const QString firstReport = get();
    EXPECT_TRUE(firstReport.contains(game.pathOf("defrag/broken.pk3")));
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 5);
    EXPECT_EQ(indexFiles().size(), 1);

    game.writeArchive("defrag/df.pk3", {"maps/st2.bsp"});
    ASSERT_TRUE(QFile::rename(game.pathOf("defrag/old.pk3"), game.pathOf("defrag/older.pk3")));
    ASSERT_TRUE(QFile::remove(game.pathOf("baseq3/pak1.pk3")));
    game.writeArchive("defrag/new.pk3", {"maps/new.bsp"});

    start(false);
    const QString freshReport = get();
    const QStringList freshItems = form->maps.MapBox.items();
    const QStringList freshOrigins = origins();

    start();
    EXPECT_EQ(get(), freshReport);
    EXPECT_EQ(form->maps.MapBox.items(), freshItems);
    EXPECT_EQ(origins(), freshOrigins);
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 3) << "df, older and new";
    EXPECT_TRUE(freshItems.contains("st2"));
}

TEST_F(KeptMapNames, TheIndexIsReadAtTheFirstGetOfARunAndWrittenOnlyWhenItChanged) {
    start();
    get();
    ASSERT_EQ(indexFiles().size(), 1);
    const QString index = cacheFolder() + u'/' + indexFiles().constFirst();

    // Taken away after start-up: a run that had read it already would not list from scratch.
    start();
    ASSERT_TRUE(QFile::remove(index));
    get();
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 5);
    EXPECT_TRUE(QFile::exists(index));

    // Read once: the run's second Get does not miss it, and writes nothing when nothing changed.
    start();
    get();
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 0);
    ASSERT_TRUE(QFile::remove(index));
    get();
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 0);
    EXPECT_FALSE(QFile::exists(index));
}

} // namespace

#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace {

class GetMaps : public FormFixture {
protected:
    GetMaps() {
        game.writeArchive("baseq3/pak0.pk3",
                          {"maps/q3dm1.bsp", "maps/q3dm17.bsp", "maps/Q3DM7.BSP", "x/outside.bsp"});
        game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm1.bsp"});
        game.write("baseq3/maps/loose.bsp.bsp");
        game.write("baseq3/rootlevel.bsp");
        game.writeArchive("defrag/df.pk3", {"maps/st1.bsp", "maps/evil;quit.bsp"});
        game.write("defrag/maps/runkull.bsp");
    }
};

const QStringList baseMaps = {"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7"};

TEST_F(GetMaps, ListsBaseMapsThenTheModsSortedWithThePlaceholderSelected) {
    build();
    selectMod("defrag");
    form->mods.GetButtonClick();
    EXPECT_EQ(form->mods.MapBox.items(),
              QStringList({"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7",
                           "runkull", "st1"}));
    EXPECT_EQ(form->mods.MapBox.itemIndex(), 0);

    form->mods.MapBox.setItemIndex(3);
    form->mods.GetButtonClick();
    EXPECT_EQ(form->mods.MapBox.count(), 8)
        << "a second press gives the same list, not a doubled one";
    EXPECT_EQ(form->mods.MapBox.itemIndex(), 0);
}

TEST_F(GetMaps, BaseFolderAsTheModIsListedOnce) {
    build();
    selectMod("baseq3");
    form->mods.GetButtonClick();
    EXPECT_EQ(form->mods.MapBox.items(), baseMaps);
}

TEST_F(GetMaps, WithNoModSelectedTheBaseMapsAreListedAndTheIndexErrorFollows) {
    build();
    EXPECT_EQ(errorOf([&] { form->mods.GetButtonClick(); }), "List index out of bounds (-1)");
    EXPECT_EQ(form->mods.MapBox.items(), baseMaps);
}

TEST_F(GetMaps, ABrokenArchiveIsReportedOnceAfterEveryOtherMapIsListed) {
    game.write("defrag/broken.pk3", "PK\x03\x04 truncated");
    build();
    selectMod("defrag");
    const std::optional<QString> error = errorOf([&] { form->mods.GetButtonClick(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(game.pathOf("defrag/broken.pk3"))) << error->toStdString();
    EXPECT_TRUE(form->mods.MapBox.items().contains("st1"));
    EXPECT_TRUE(form->mods.MapBox.items().contains("runkull"));
    EXPECT_EQ(form->mods.MapBox.count(), 8);
}

TEST_F(GetMaps, GetAgainRereadsOnlyTheChangedArchiveAndReportsTheSameBrokenOnes) {
    game.write("defrag/broken.pk3", "PK\x03\x04 truncated");
    make();
    // A clock long after the files were written, so the archives are settled and kept.
    form->mods.MapNames = MapNameCache([] { return timespec{4'000'000'000, 0}; });
    selectMod("defrag");
    auto get = [this] { return errorOf([&] { form->mods.GetButtonClick(); }).value_or(QString()); };
    const QString firstReport = get();
    ASSERT_TRUE(firstReport.contains(game.pathOf("defrag/broken.pk3")));
    EXPECT_EQ(form->mods.MapNames.archivesRead(), 4);

    game.writeArchive("defrag/df.pk3", {"maps/st2.bsp", "maps/evil;quit.bsp"});
    EXPECT_EQ(get(), firstReport);
    EXPECT_EQ(form->mods.MapBox.items(),
              QStringList({"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7",
                           "runkull", "st2"}));
    EXPECT_EQ(form->mods.MapNames.archivesRead(), 5);
}

} // namespace

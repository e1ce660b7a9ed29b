#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QFile>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>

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

struct Between {
    const char* name;
    std::function<void(GameFolder&, TMForm&)> apply;
};

void clickMod(TMForm& form, const QString& folder) {
    form.mods.ModList.setItemIndex(int(form.mods.folders().indexOf(folder)));
    form.mods.ModListClick();
}

const Between betweenGets[] = {
    {"nothing", [](GameFolder&, TMForm&) {}},
    {"a map picked", [](GameFolder&, TMForm& f) { f.mods.MapBox.setItemIndex(3); }},
    {"an archive replaced",
     [](GameFolder& g, TMForm&) { g.writeArchive("defrag/df.pk3", {"maps/st2.bsp"}); }},
    {"a loose map added", [](GameFolder& g, TMForm&) { g.write("defrag/maps/new.bsp"); }},
    {"an archive removed",
     [](GameFolder& g, TMForm&) { QFile::remove(g.pathOf("baseq3/pak1.pk3")); }},
    {"a broken archive added",
     [](GameFolder& g, TMForm&) { g.write("defrag/broken.pk3", "PK\x03\x04 cut"); }},
    {"another mod clicked", [](GameFolder&, TMForm& f) { clickMod(f, "baseq3"); }},
    {"another mod clicked and back",
     [](GameFolder&, TMForm& f) {
         clickMod(f, "baseq3");
         clickMod(f, "defrag");
     }},
};

class GetAgain : public FormFixture, public testing::WithParamInterface<Between> {};

TEST_P(GetAgain, ShowsWhatAFirstGetShows) {
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp", "maps/q3dm17.bsp"});
    game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm2.bsp"});
    game.writeArchive("defrag/df.pk3", {"maps/st1.bsp", "maps/Q3DM1.bsp"});
    game.write("defrag/maps/runkull.bsp");
    make();
    // Settled archives, kept between the Gets unless they change.
    form->mods.MapNames = MapNameCache([] { return timespec{4'000'000'000, 0}; });
    selectMod("defrag");
    auto get = [this] { return errorOf([&] { form->mods.GetButtonClick(); }).value_or(QString()); };
    get();
    GetParam().apply(game, *form);
    const QString again = get();
    const QStringList items = form->mods.MapBox.items();
    const int index = form->mods.MapBox.itemIndex();
    const QString mod = form->mods.selectedModFolder();

    make();
    selectMod(mod);
    EXPECT_EQ(get(), again);
    EXPECT_EQ(items, form->mods.MapBox.items());
    EXPECT_EQ(index, form->mods.MapBox.itemIndex());
}

INSTANTIATE_TEST_SUITE_P(, GetAgain, testing::ValuesIn(betweenGets),
                         [](const testing::TestParamInfo<Between>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace

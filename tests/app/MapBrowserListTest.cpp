// The map browser's rows: the maps of the last Get with their titles, filtered as the player types.
#include "app/MapBrowserList.h"

#include "support/FormFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a small game folder of two archives and one loose map, selects defrag, and checks a
// MapBrowserList bound to the form's own maps. The usual order is a Get to fill MapBox, a wait
// until the art is idle so that titles are known, then load to take the rows; setFilter narrows
// them afterwards. One test loads before waiting and needs refreshTitles to catch up.
class MapBrowserListTest : public FormFixture {
protected:
    MapBrowserListTest() {
        game.writeExecutable("game.exe", "#!/bin/sh\n");
        game.writeFilledArchive(
            "baseq3/pak0.pk3",
            {{"maps/q3dm17.bsp", {}},
             {"maps/q3dm1.bsp", {}},
             {"scripts/arenas.txt", "{ map \"q3dm17\" longname \"The ^1Longest^7 Yard\" type "
                                    "\"ffa tourney\" }\n{ map q3dm1 longname \"Arena Gate\" }"}});
        // The map name itself holds a colour code, and its script gives a style where arenas.txt
        // gives a type; kinds returns either.
        game.writeFilledArchive(
            "defrag/df.pk3",
            {{"maps/Run^2Fast.bsp", {}},
             {"scripts/Run^2Fast.defi", "{ map \"Run^2Fast\" longname \"^3Strafe ^7Hall\" style "
                                        "\"strafe\" }"}});
        game.write("defrag/maps/loose1.bsp");
        make();
        clickMod("defrag");
        list = std::make_unique<MapBrowserList>(form->maps);
    }

    // The names of the rows shown.
    QStringList shown() const {
        QStringList names;
        for (int row = 0; row < list->count(); ++row)
            names << list->name(row);
        return names;
    }

    // Built on form->maps, so it is created after make, and as a member of the derived class it is
    // destroyed before the fixture's form.
    std::unique_ptr<MapBrowserList> list;
};

TEST_F(MapBrowserListTest, BeforeAnyGetNothingIsListed) {
    // Puts a map in the box without a Get; load must not turn it into a row.
    form->maps.showRemembered({QStringLiteral("q3dm17"), QByteArrayLiteral("q3dm17")});
    list->load();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(MapBrowserListTest, RowsAreTheListedMapsWithTitlesKindsAndSources) {
    form->GetButtonClick();
    form->maps.art.waitUntilIdle();
    list->load();
    // Sorted without regard to case, or Run^2Fast would come first; the row numbers below rely on
    // this order.
    ASSERT_EQ(shown(), QStringList({"loose1", "q3dm1", "q3dm17", "Run^2Fast"}));
    EXPECT_EQ(list->title(2), "The Longest Yard");
    EXPECT_EQ(list->kinds(2), "ffa tourney");
    EXPECT_EQ(list->title(3), "Strafe Hall");
    EXPECT_EQ(list->kinds(3), "strafe");
    // loose1 has no script, so its title is empty, and its source is the maps folder rather than
    // an archive.
    EXPECT_EQ(list->title(0), "");
    EXPECT_EQ(list->source(2), game.pathOf("baseq3/pak0.pk3"));
    EXPECT_EQ(list->source(0), game.pathOf("defrag/maps"));
}

TEST_F(MapBrowserListTest, FilterMatchesNameOrTitleIgnoringCaseAndColourCodes) {
    form->GetButtonClick();
    form->maps.art.waitUntilIdle();
    list->load();
    const struct {
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"", {"loose1", "q3dm1", "q3dm17", "Run^2Fast"}},
        {"dm1", {"q3dm1", "q3dm17"}},
        {"LONGEST", {"q3dm17"}},
        {"longest yard", {"q3dm17"}},
        {"^1Longest^7 Yard", {"q3dm17"}}, // codes typed are codes too
        {"runfast", {"Run^2Fast"}},       // a name's codes are not drawn
        {"e h", {"Run^2Fast"}},           // "Strafe Hall" without its codes
        {"gate", {"q3dm1"}},
        {"17 the", {}}, // nor across name and title
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        list->setFilter(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), c.expected) << c.typed;
    }
    // Typing on narrows, deleting widens again.
    for (const char* typed : {"a", "ar", "are", "ar", "a", ""})
        list->setFilter(QString::fromUtf8(typed));
    EXPECT_EQ(shown(), QStringList({"loose1", "q3dm1", "q3dm17", "Run^2Fast"}));
    list->setFilter(QStringLiteral("ar"));
    EXPECT_EQ(shown(), QStringList({"q3dm1", "q3dm17"})); // "Arena", "Yard"
}

TEST_F(MapBrowserListTest, TitlesThatComeLaterAreTakenAndFilteredOn) {
    form->GetButtonClick();
    list->load(); // the titles are still being read
    // No map name contains "yard", so the row can only appear once refreshTitles applies the kept
    // filter to the new titles.
    list->setFilter(QStringLiteral("yard"));
    form->maps.art.waitUntilIdle();
    list->refreshTitles();
    EXPECT_EQ(shown(), QStringList({"q3dm17"}));
    EXPECT_EQ(list->filter(), "yard");
}

TEST_F(MapBrowserListTest, PickingARowSelectsItsMapInMapBox) {
    form->GetButtonClick();
    form->maps.art.waitUntilIdle();
    list->load();
    list->setFilter(QStringLiteral("hall"));
    ASSERT_EQ(list->count(), 1);
    // Rows count within the filtered list: row 0 here is Run^2Fast, which is row 3 unfiltered.
    list->pick(0);
    EXPECT_EQ(form->maps.MapBox.text(), "Run^2Fast");
    EXPECT_EQ(list->rowOfMapIndex(form->maps.MapBox.itemIndex()), 0);
    list->setFilter(QStringLiteral("dm"));
    // Filtering leaves the choice in MapBox alone, but the chosen map no longer has a row.
    EXPECT_EQ(list->rowOfMapIndex(form->maps.MapBox.itemIndex()), -1);
    EXPECT_EQ(list->rowOfMapIndex(0), -1) << "the placeholder is no row";
}

} // namespace

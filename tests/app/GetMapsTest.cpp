/*
 * Presses Get on a form over temporary game folders and checks the map list, the origin text of
 * its entries and the number of archives read. The fixture lays out a base folder and one mod; a
 * test creates the form, selects the mod, calls GetButtonClick and reads MapBox, whose indexes are
 * also what mapOrigin takes. Tests that count reads put their own MapNameCache in place before the
 * first Get, because the count belongs to that cache.
 */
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
    // The names cover the listing rules: q3dm1 lies in two archives, Q3DM7 has an upper-case
    // extension, loose.bsp.bsp loses just its last extension, and two maps lie outside maps/. With
    // "evil;quit" left out, the base gives five entries and defrag two, which makes eight with the
    // placeholder.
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
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.items(),
              QStringList({"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7",
                           "runkull", "st1"}));
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 0);

    // A map is picked so that the index of 0 checked after the second press shows Get moving the
    // selection back to the placeholder.
    form->maps.MapBox.setItemIndex(3);
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.count(), 8)
        << "a second press gives the same list, not a doubled one";
    EXPECT_EQ(form->maps.MapBox.itemIndex(), 0);
}

TEST_F(GetMaps, BaseFolderAsTheModIsListedOnce) {
    build();
    selectMod("baseq3");
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapBox.items(), baseMaps);
}

TEST_F(GetMaps, WithNoModSelectedTheBaseMapsAreListedAndTheIndexErrorFollows) {
    build();
    // The base maps are in the list before the missing mod selection, index -1, raises the error,
    // so they remain there after it.
    EXPECT_EQ(errorOf([&] { form->GetButtonClick(); }), "List index out of bounds (-1)");
    EXPECT_EQ(form->maps.MapBox.items(), baseMaps);
}

TEST_F(GetMaps, ABrokenArchiveIsReportedOnceAfterEveryOtherMapIsListed) {
    // The bytes begin like a zip entry and then stop, so the archive cannot be read. It adds no
    // entry, and the count below stays at eight.
    game.write("defrag/broken.pk3", "PK\x03\x04 truncated");
    build();
    selectMod("defrag");
    const std::optional<QString> error = errorOf([&] { form->GetButtonClick(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(game.pathOf("defrag/broken.pk3"))) << error->toStdString();
    EXPECT_TRUE(form->maps.MapBox.items().contains("st1"));
    EXPECT_TRUE(form->maps.MapBox.items().contains("runkull"));
    EXPECT_EQ(form->maps.MapBox.count(), 8);
}

TEST_F(GetMaps, GetAgainRereadsOnlyTheChangedArchiveAndReportsTheSameBrokenOnes) {
    game.write("defrag/broken.pk3", "PK\x03\x04 truncated");
    make();
    // A clock long after the files were written, so the archives are settled and kept.
    form->maps.MapNames = MapNameCache([] { return timespec{4'000'000'000, 0}; });
    selectMod("defrag");
    // Presses Get and returns the error text, or an empty string when nothing was thrown, so that
    // two presses can be compared directly.
    auto get = [this] { return errorOf([&] { form->GetButtonClick(); }).value_or(QString()); };
    const QString firstReport = get();
    ASSERT_TRUE(firstReport.contains(game.pathOf("defrag/broken.pk3")));
    // pak0, pak1, df and broken: a failed read counts as well.
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 4);

    game.writeArchive("defrag/df.pk3", {"maps/st2.bsp", "maps/evil;quit.bsp"});
    EXPECT_EQ(get(), firstReport);
    EXPECT_EQ(form->maps.MapBox.items(),
              QStringList({"-=List of maps=-", "loose.bsp", "q3dm1", "q3dm1", "q3dm17", "Q3DM7",
                           "runkull", "st2"}));
    // One more than before, for the rewritten df.pk3. The broken archive was not read again, yet
    // its error was reported again, so the failure is remembered with the archive.
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 5);
}

TEST_F(GetMaps, EachMapShowsWhereItComesFromAlsoAfterGetAgainFromMemory) {
    make();
    form->maps.MapNames = MapNameCache([] { return timespec{4'000'000'000, 0}; });
    selectMod("defrag");
    // The n-th entry (from 0) of this name: its origin.
    auto originOf = [this](const QString& name, int n) {
        // Equal names stand next to each other in the sorted list, so the n-th copy is n places
        // after the first.
        const int index = int(form->maps.MapBox.items().indexOf(name)) + n;
        EXPECT_EQ(form->maps.MapBox.item(index), name);
        return form->maps.mapOrigin(index);
    };
    const QString base = game.pathOf("baseq3/");
    struct Expected {
        const char* name;
        int n;
        QString origin;
    };
    // Search order and list order differ: the game looks in pak1 before pak0, while the list holds
    // pak0's q3dm1 first. Entry 0 is therefore the second line of this text and entry 1 the first.
    const QString dm1Found = QStringLiteral("Found 2 times, in the order the game searches:\n");
    const QString pak1Dm1 = base + QStringLiteral("pak1.pk3: maps/q3dm1.bsp  \u2190 the game loads "
                                                  "this one");
    const QString pak0Dm1 = base + QStringLiteral("pak0.pk3: maps/q3dm1.bsp");
    const std::vector<Expected> firstGet = {
        {"loose.bsp", 0, "Loose file\n" + base + "maps/loose.bsp.bsp"},
        {"q3dm17", 0, "In the archive\n" + base + "pak0.pk3\nas maps/q3dm17.bsp"},
        {"Q3DM7", 0, "In the archive\n" + base + "pak0.pk3\nas maps/Q3DM7.BSP"},
        // Equal names keep the order they were listed in: pak0's first.
        {"q3dm1", 0, dm1Found + pak1Dm1 + "\n" + pak0Dm1 + "  \u2190 this entry"},
        {"q3dm1", 1, dm1Found + pak1Dm1 + ", this entry\n" + pak0Dm1},
        {"st1", 0, "In the archive\n" + game.pathOf("defrag/df.pk3") + "\nas maps/st1.bsp"},
        {"runkull", 0, "Loose file\n" + game.pathOf("defrag/maps/runkull.bsp")},
    };
    // The second round must give the same origins although no archive is read again; the count
    // after the loop stays at three, for pak0, pak1 and df.
    for (int press = 0; press < 2; ++press) {
        form->GetButtonClick();
        for (const Expected& e : firstGet)
            EXPECT_EQ(originOf(e.name, e.n), e.origin) << e.name << " " << e.n << " Get " << press;
    }
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 3) << "the second Get came from memory";
    EXPECT_EQ(form->maps.mapOrigin(0), QString()) << "the placeholder comes from nowhere";

    // An archive added between two presses: the others come from memory, and its copy is the
    // one the game now loads.
    game.writeArchive("baseq3/pak2.pk3", {"maps/q3dm17.bsp"});
    form->GetButtonClick();
    EXPECT_EQ(form->maps.MapNames.archivesRead(), 4);
    // Entry 0 is still pak0's copy, because pak0 is listed before pak2, but the arrow for the
    // loaded copy has moved to pak2.
    EXPECT_EQ(originOf("q3dm17", 0),
              "Found 2 times, in the order the game searches:\n" + base +
                  "pak2.pk3: maps/q3dm17.bsp  \u2190 the game loads this one\n" + base +
                  "pak0.pk3: maps/q3dm17.bsp  \u2190 this entry");
    EXPECT_EQ(originOf("st1", 0),
              "In the archive\n" + game.pathOf("defrag/df.pk3") + "\nas maps/st1.bsp");

    // Clicking a mod must not leave the first entry with an origin from the previous list.
    clickMod("baseq3");
    EXPECT_EQ(form->maps.mapOrigin(0), QString());
}

TEST_F(GetMaps, AnOriginThatChangedSinceGetOrThatTheGameCannotOpenIsSaidSo) {
    // The listing accepts the extension in either case, but a loose file is looked up as caps.bsp,
    // which is another name on a case-sensitive file system. Inside an archive, Q3DM7.BSP is found
    // regardless of case.
    game.write("defrag/maps/caps.BSP");
    game.writeArchive("defrag/gone.pk3", {"maps/gone.bsp"});
    game.writeArchive("defrag/changed.pk3", {"maps/changed.bsp"});
    build();
    selectMod("defrag");
    form->GetButtonClick();
    auto originOf = [this](const QString& name) {
        return form->maps.mapOrigin(int(form->maps.MapBox.items().indexOf(name)));
    };
    EXPECT_EQ(originOf("caps"), "Loose file\n" + game.pathOf("defrag/maps/caps.BSP") +
                                    "\nThe game does not find it by the name caps");
    // Rewritten after Get, so the entry is still listed while its map is gone. The origin is
    // checked against the files when it is asked for, not fixed when Get is pressed.
    game.writeArchive("defrag/changed.pk3", {"maps/other.bsp"});
    EXPECT_EQ(originOf("changed"),
              "No longer found where it was listed:\n" + game.pathOf("defrag/changed.pk3"));
    game.write("defrag/gone.pk3", "no longer an archive");
    // The text between the brackets is the reader's own error, so the test compares what comes
    // before and after it.
    const QString gone = originOf("gone");
    EXPECT_TRUE(gone.startsWith("In the archive\n" + game.pathOf("defrag/gone.pk3") +
                                " (could not be read again: "))
        << gone.toStdString();
    EXPECT_TRUE(gone.endsWith(")\nThe game does not find it by the name gone"))
        << gone.toStdString();
}

// Something that happens between two presses of Get. The name also becomes the name of the test
// case, and apply may change the files, the form or both.
struct Between {
    const char* name;
    std::function<void(GameFolder&, TMForm&)> apply;
};

// A free function, since the lambdas in the table below have no fixture to call. It sets the row
// and then runs the click handler itself.
void clickMod(TMForm& form, const QString& folder) {
    form.mods.ModList.setItemIndex(int(form.mods.folders().indexOf(folder)));
    form.mods.ModListClick();
}

const Between betweenGets[] = {
    {"nothing", [](GameFolder&, TMForm&) {}},
    {"a map picked", [](GameFolder&, TMForm& f) { f.maps.MapBox.setItemIndex(3); }},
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

// Whatever happened between the presses, the second Get must match the first Get of a new form
// over the same files. This catches anything the form or its cache keeps for too long.
TEST_P(GetAgain, ShowsWhatAFirstGetShows) {
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp", "maps/q3dm17.bsp"});
    game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm2.bsp"});
    game.writeArchive("defrag/df.pk3", {"maps/st1.bsp", "maps/Q3DM1.bsp"});
    game.write("defrag/maps/runkull.bsp");
    make();
    // Settled archives, kept between the Gets unless they change.
    form->maps.MapNames = MapNameCache([] { return timespec{4'000'000'000, 0}; });
    selectMod("defrag");
    auto get = [this] { return errorOf([&] { form->GetButtonClick(); }).value_or(QString()); };
    get();
    GetParam().apply(game, *form);
    const QString again = get();
    // Where each entry comes from, as its tooltip says.
    auto origins = [this] {
        QStringList all;
        for (int i = 0; i < form->maps.MapBox.count(); ++i)
            all.append(form->maps.mapOrigin(i));
        return all;
    };
    // Everything needed from the old form is copied here, before make() replaces it.
    const QStringList items = form->maps.MapBox.items();
    const QStringList originsAgain = origins();
    const int index = form->maps.MapBox.itemIndex();
    // Read from the form, since some cases leave baseq3 selected instead of defrag.
    const QString mod = form->mods.selectedModFolder();

    make();
    selectMod(mod);
    // This call also fills the new form's list, so it has to come before the comparisons below.
    EXPECT_EQ(get(), again);
    EXPECT_EQ(items, form->maps.MapBox.items());
    EXPECT_EQ(originsAgain, origins());
    EXPECT_EQ(index, form->maps.MapBox.itemIndex());
}

INSTANTIATE_TEST_SUITE_P(, GetAgain, testing::ValuesIn(betweenGets),
                         [](const testing::TestParamInfo<Between>& info) {
                             // Test names may not contain spaces, so just letters and digits are
                             // kept: "a map picked" becomes "amappicked". Two entries must not
                             // become equal this way.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace

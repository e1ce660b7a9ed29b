/*
 * Runs homeFolderOf over a table of engines, build kinds, environment values and typed settings,
 * and compares the folder it names. The disk plays no part: the folders that exist are a set in
 * each row, and a lambda answers the function's questions from it.
 */
#include "gamefiles/HomeFolder.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(HomeFolder, FollowsEachEnginesRulesAndTheCommandLine) {
    using E = EngineFamily;
    struct Case {
        const char* what;
        HomeFolderRules rules;
        // The paths the lookup reports as existing; with an empty set, no folder exists.
        QSet<QString> existing;
        QString home;
    };
    const QString h = QStringLiteral("/home/p");
    // A setting that was not typed. It is distinct from a typed but empty QString(), though the
    // rows below expect the same folder from both.
    const std::optional<QString> none;
    // The Quake3e row turns on the XDG flag and gives both "/x" and ".oa", and still expects .q3a,
    // so none of the three may affect that engine.
    const Case cases[] = {
        {"ioquake3", {E::Ioquake3, false, h, {}, none, none}, {}, "/home/p/.q3a"},
        {"ioquake3 with com_homepath",
         {E::Ioquake3, false, h, {}, none, QStringLiteral(".openarena")},
         {},
         "/home/p/.openarena"},
        {"empty com_homepath is the default",
         {E::Ioquake3, false, h, {}, none, QString()},
         {},
         "/home/p/.q3a"},
        {"Quake3e has no com_homepath",
         {E::Quake3e, true, h, "/x", none, QStringLiteral(".oa")},
         {},
         "/home/p/.q3a"},
        {"unknown engine as ioquake3", {E::Unknown, false, h, {}, none, none}, {}, "/home/p/.q3a"},
        {"XDG build without the old folder",
         {E::Ioquake3, true, h, {}, none, none},
         {},
         "/home/p/.local/share/Quake3"},
        {"XDG build with XDG_DATA_HOME",
         {E::Ioquake3, true, h, "/data", none, none},
         {},
         "/data/Quake3"},
        {"XDG build ignores a relative XDG_DATA_HOME",
         {E::Ioquake3, true, h, "rel", none, none},
         {},
         "/home/p/.local/share/Quake3"},
        {"XDG build keeps the old folder where it exists",
         {E::Ioquake3, true, h, "/data", none, none},
         {"/home/p/.q3a"},
         "/home/p/.q3a"},
        {"fs_homepath overrides",
         {E::Quake3e, false, h, {}, QStringLiteral("/srv/q3"), none},
         {},
         "/srv/q3"},
        {"a relative fs_homepath is in the working folder",
         {E::Ioquake3, false, h, {}, QStringLiteral("mine/../home"), none},
         {},
         "/games/q3/home"},
        {"an empty fs_homepath is none",
         {E::Ioquake3, false, h, {}, QString(), none},
         {},
         "/home/p/.q3a"},
        {"no HOME, nothing typed", {E::Ioquake3, false, {}, {}, none, none}, {}, ""},
    };
    // "/games/q3" is the working folder: a typed "mine/../home" is joined to it and tidied to
    // "/games/q3/home".
    for (const Case& c : cases)
        EXPECT_EQ(homeFolderOf(c.rules, "/games/q3",
                               [&](const QString& path) { return c.existing.contains(path); }),
                  c.home)
            << c.what;
}

/*
 * Checks how the form finds mods and names them. Each test lays out folders on disk, builds the
 * form, which runs the scan, and then reads the folder list and the display names beside it.
 * SplitGame keeps the mods and their descriptions in separate folders, so a description read from
 * the wrong one shows up as a wrong name. Files must be in place before build(), because the scan
 * does not wait for the window. Trouble with a description is held back during the build and comes
 * out of FormShow, which is why several tests check the two steps separately.
 */
#include "base/Error.h"
#include "support/ErrorOf.h"
#include "support/FormFixture.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program lives in one folder and is started from another, so a test can tell where
// descriptions are read from and where mods are searched.
struct SplitGame {
    // Holds the description files, in subfolders named like the mods.
    GameFolder program;
    // Holds the mod folders with their pk3 files, which is where the scan has to look for mods.
    GameFolder work;
    // The first part is the path of the program file itself, not of its folder; the second is the
    // folder the game is started in.
    GameLocation location() const { return {program.pathOf("tarvolin"), work.path()}; }
};

// Drops both order and duplicates, so a caller that cares whether a mod is listed twice has to
// compare the counts as well.
std::set<QString> asSet(const QStringList& list) {
    const QStringList& names = list;
    return {names.begin(), names.end()};
}

// Pairs the two parallel lists by index, so that a test can compare names without depending on the
// order of the list. If a folder came twice, emplace would keep the first name.
std::map<QString, QString> displayNamesByFolder(const TMForm& form) {
    // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(form.mods.ModList.count(), form.mods.folders().size())
        << "ModFolders must parallel ModList";
    std::map<QString, QString> names;
    // Stops at the shorter list, so lists of unequal length give a failed check above and no read
    // past the end.
    for (int i = 0; i < form.mods.ModList.count() && i < form.mods.folders().size(); ++i)
        names.emplace(form.mods.folders().at(i), form.mods.ModList.item(i));
    return names;
}

// Reading the folder opens a descriptor of its own, which is counted too, so the result is
// meaningful only as a difference between two calls. QDir::System is needed because descriptors of
// pipes and sockets appear as links whose targets do not exist as files.
qsizetype openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// The scan runs as the form is built.
class ModScan : public FormFixture {};

// The extension counts in any letter case and the pk3 must lie directly in the folder. A folder
// named maps.pk3 is enough, while "pk3/" is not, as it has no dot. Folders whose own name starts
// with a dot are passed over, but a pk3 file with such a name counts.
TEST_F(ModScan, ModIsAVisibleFolderThatDirectlyHoldsAPk3) {
    const struct {
        const char* folder;
        std::initializer_list<const char*> files; // a trailing "/" makes a folder
        bool isMod;
    } cases[] = {
        {"plain", {"pak0.pk3"}, true},
        {"shouting", {"PAK0.PK3"}, true},
        {"mixed", {"readme.txt", "z.Pk3"}, true},
        {"pk3folder", {"maps.pk3/"}, true},
        {"dotpk3", {".x.pk3"}, true},
        {"deep", {"sub/pak0.pk3"}, false},
        {"lookalikes", {"pak0.pk3.bak", "pak0pk3", "pak0.pk", "pk3/"}, false},
        {"empty", {}, false},
        {".git", {"pak0.pk3"}, false},
        {".hiddenmod", {"pak0.pk3"}, false},
    };
    std::set<QString> mods;
    for (const auto& c : cases) {
        const QString folder = QString::fromUtf8(c.folder);
        // Made even when no files follow, so that the "empty" case really exists on disk.
        game.makeFolder(folder);
        for (const char* file : c.files) {
            const QString relative = folder + u'/' + QString::fromUtf8(file);
            // The slash at the end is still there after joining, so "pk3folder/maps.pk3/" becomes
            // a folder and the others become files.
            if (relative.endsWith(u'/'))
                game.makeFolder(relative);
            else
                game.write(relative);
        }
        if (c.isMod)
            mods.insert(c.folder);
    }
    // The other cases use files that merely carry the name; this one is an archive with an entry
    // in it.
    game.writeArchive("archived/maps.pk3", {"maps/q3dm1.bsp"});
    mods.insert("archived");
    // Lies in the game folder itself and not in a subfolder, so it must add no mod.
    game.write("loose.pk3");

    const TMForm& form = build();
    EXPECT_EQ(asSet(form.mods.folders()), mods);
    EXPECT_EQ(form.mods.ModList.count(), form.mods.folders().size());
    // The set comparison above would hide a mod listed twice; comparing the sizes does not.
    EXPECT_EQ(std::size_t(form.mods.folders().size()), mods.size()) << "each mod is listed once";
}

// The text is shown with its line breaks taken out and its spaces kept, and it ends at a zero
// byte. An empty file gives an empty name, whereas no file at all gives the folder name. The fixed
// name belongs to "baseq3" in exactly that spelling: "Baseq3" shows its own description.
TEST_F(ModScan, DisplayNameComesFromTheDescriptionBesideTheProgram) {
    const SplitGame split;
    const QString eAcute(QChar(0x00E9));
    // Texts with zero bytes need their length given, or they would end at the first zero: 14 is
    // two bytes of byte order mark plus six two-byte characters, and 12 is "Shown", the zero and
    // "Hidden". The literals are split after a hex escape because the next letter, D or f, would
    // otherwise be read as another hex digit.
    const struct {
        const char* folder;
        std::optional<QByteArray> description; // none: no description file at all
        QString displayName;
    } cases[] = {
        {"baseq3", QByteArray("Something else"), "Quake lll Arena"},
        {"Baseq3", QByteArray("Ordinary mod"), "Ordinary mod"},
        {"cpma", QByteArray("Challenge \r\nProMode"), "Challenge ProMode"},
        {"joined", QByteArray("a\nb\rc\r\n"), "abc"},
        {"spaced", QByteArray("  padded  \n"), "  padded  "},
        {"blank", QByteArray(), ""},
        {"utf16",
         QByteArray("\xFF\xFE"
                    "D\0\xE9\0f\0i\0\r\0\n\0",
                    14),
         "D" + eAcute + "fi"},
        {"latin",
         QByteArray("D\xE9"
                    "fi"),
         "D" + eAcute + "fi"},
        {"stopped", QByteArray("Shown\0Hidden", 12), "Shown"},
        {"nodescription", std::nullopt, "nodescription"},
    };
    std::map<QString, QString> expected;
    for (const auto& c : cases) {
        const QString folder = QString::fromUtf8(c.folder);
        split.work.write(folder + "/pak0.pk3");
        // The copy in the working folder must never be read.
        split.work.write(folder + "/description.txt", "from the working folder");
        // Without a description no file is written beside the program, which leaves the copy in
        // the working folder as the one a wrong search would find.
        if (c.description)
            split.program.write(folder + "/description.txt", *c.description);
        expected.emplace(c.folder, c.displayName);
    }
    // Here description.txt is a folder, which counts as no description, so the folder name is
    // shown.
    split.work.write("dirdesc/pak0.pk3");
    split.program.makeFolder("dirdesc/description.txt");
    expected.emplace("dirdesc", "dirdesc");

    const TMForm& form = build(split.location());
    EXPECT_EQ(displayNamesByFolder(form), expected);
}

// The exact path is tried first, and another letter case of the folder or the file is used when
// that path is missing. A link is followed to its target, and a dangling one ends with the folder
// name.
TEST_F(ModScan, DescriptionAsWrittenComesFirstAndOtherLetterCasesStandInForAMissingOne) {
    const SplitGame split;
    // Makes the folder the link lies in by cutting the last part off the path, since symlink does
    // not create it. The target is stored as given and resolved from the link's folder, so
    // "../elsewhere.txt" in "linked" means elsewhere.txt in the program folder. A failed ASSERT
    // leaves just this lambda, not the test.
    const auto link = [&](const char* target, const QString& relative) {
        split.program.makeFolder(relative.section(u'/', 0, -2));
        ASSERT_EQ(symlink(target, QFile::encodeName(split.program.pathOf(relative)).constData()), 0)
            << strerror(errno);
    };
    const struct {
        const char* folder;
        std::initializer_list<std::pair<const char*, const char*>> files; // path, text
        const char* link; // where the program's "<folder>/description.txt" links to, if anywhere
        const char* displayName;
    } cases[] = {
        {"shouted", {{"shouted/DESCRIPTION.TXT", "Shouted"}}, nullptr, "Shouted"},
        {"foldercase", {{"FolderCase/description.txt", "Folder case"}}, nullptr, "Folder case"},
        {"both",
         {{"both/description.txt", "As written"}, {"both/Description.txt", "Other case"}},
         nullptr,
         "As written"},
        // A folder as written is what the search takes, so a file in another case is not read.
        {"folderfirst", {{"folderfirst/DESCRIPTION.TXT", "Other case"}}, nullptr, "folderfirst"},
        {"linked", {{"elsewhere.txt", "Linked"}}, "../elsewhere.txt", "Linked"},
        {"dangling", {}, "../nowhere.txt", "dangling"},
    };
    std::map<QString, QString> expected;
    for (const auto& c : cases) {
        const QString folder = QString::fromUtf8(c.folder);
        split.work.write(folder + "/pak0.pk3");
        for (const auto& [path, text] : c.files)
            split.program.write(QString::fromUtf8(path), text);
        if (c.link)
            link(c.link, folder + "/description.txt");
        expected.emplace(folder, QString::fromUtf8(c.displayName));
    }
    // Puts a folder under the exact name beside DESCRIPTION.TXT. The exact name is taken although
    // it is no file, so "Other case" must not be shown.
    split.program.makeFolder("folderfirst/description.txt");

    build(split.location());
    EXPECT_EQ(displayNamesByFolder(*form), expected);
    EXPECT_NO_THROW(form->FormShow()) << "a description missing or a folder is no error";
}

TEST_F(ModScan, LockedDescriptionIsReportedWithTheSystemsReason) {
    // The super-user reads files of any mode, so only others can see a locked file fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "run as the super-user";
    const SplitGame split;
    split.work.write("locked/pak0.pk3");
    const QString description = split.program.write("locked/description.txt", "Locked");
    // The mode is taken away after the text is written, since the file could not be opened for
    // writing afterwards.
    ASSERT_EQ(chmod(QFile::encodeName(description).constData(), 0), 0);

    build(split.location());
    EXPECT_EQ(displayNamesByFolder(*form), (std::map<QString, QString>{{"locked", "locked"}}));
    const std::optional<QString> error = errorOf([&] { form->FormShow(); });
    ASSERT_TRUE(error);
    // Compares the end of the message: a new line, the full path and the system's text for EACCES.
    // The wording before that is left open.
    EXPECT_TRUE(
        error->endsWith(u'\n' + description + ": " + QString::fromLocal8Bit(strerror(EACCES))))
        << error->toStdString();
}

// A named pipe stands where the description should be. An ordinary blocking open for reading would
// wait for a writer that never comes, so a scan that opened it that way would hang here.
TEST_F(ModScan, DescriptionThatCannotBeOpenedLeavesTheFolderNameAndTheScanGoesOn) {
    const SplitGame split;
    split.work.write("locked/pak0.pk3");
    split.work.write("named/pak0.pk3");
    split.program.write("named/description.txt", "Named");
    const QString description = split.program.pathOf("locked/description.txt");
    split.program.makeFolder("locked");
    ASSERT_EQ(mkfifo(QFile::encodeName(description).constData(), 0644), 0) << strerror(errno);

    // Taken before the build, so a descriptor that the scan left open on the pipe would show as a
    // higher count afterwards.
    const qsizetype descriptorsBefore = openDescriptors();
    ASSERT_NO_THROW(build(split.location()));
    const std::map<QString, QString> expected{{"locked", "locked"}, {"named", "Named"}};
    EXPECT_EQ(displayNamesByFolder(*form), expected);
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "told before the window is shown";

    const std::optional<QString> error = errorOf([&] { form->FormShow(); });
    ASSERT_TRUE(error) << "the unreadable description was not reported";
    EXPECT_TRUE(error->endsWith(u'\n' + description + ": Not a regular file"))
        << error->toStdString();
    // Reporting clears the error, so showing the window again must go through.
    EXPECT_NO_THROW(form->FormShow()) << "reported a second time";
}

// Since "notamod" holds no pk3, its description is of no use to the scan. The named pipe makes an
// attempt to open it noticeable, as a blocking open would wait for a writer.
TEST_F(ModScan, DescriptionOfAFolderThatIsNoModIsNeverRead) {
    const SplitGame split;
    split.work.write("notamod/readme.txt");
    split.work.write("mod/pak0.pk3");
    split.program.makeFolder("notamod");
    const QString description = split.program.pathOf("notamod/description.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(description).constData(), 0644), 0) << strerror(errno);

    ASSERT_NO_THROW(build(split.location()));
    EXPECT_EQ(form->mods.folders(), QStringList{"mod"});
}

TEST_F(ModScan, ModsAreListedByFolderNameWithNamesParallelToFolders) {
    const SplitGame split;
    std::map<QString, QString> expected;
    QStringList byName;
    for (int i = 0; i < 16; ++i) {
        const QString mod = QStringLiteral("mod%1").arg(i);
        split.work.write(mod + "/pak0.pk3");
        split.program.write(mod + "/description.txt",
                            QStringLiteral("Mod number %1").arg(i).toUtf8());
        byName.append(mod);
        expected.emplace(mod, QStringLiteral("Mod number %1").arg(i));
        // Has no pk3, so these sixteen folders lie among the mods on disk without being listed.
        split.work.makeFolder(QStringLiteral("other%1").arg(i));
    }
    // Plain string order compares digit by digit, not by number, so "mod10" comes before "mod2".
    std::sort(byName.begin(), byName.end());

    const TMForm& form = build(split.location());
    EXPECT_EQ(form.mods.folders(), byName) << "mod0, mod1, mod10 to mod15, mod2 to mod9";
    EXPECT_EQ(displayNamesByFolder(form), expected);
    // Filling the list selects nothing.
    EXPECT_EQ(form.mods.ModList.itemIndex(), -1);
}

// By folder name, not by the name shown: "Quake lll Arena" is baseq3. Letters go without regard
// to case, everything else by its code, as the game's home platform lists a folder: "_" comes
// after the letters there, as their capitals come before it.
TEST_F(ModScan, ModsComeInTheOrderOfTheirFolderNamesLettersIgnoringCase) {
    // "mod-2" precedes "modA" because the hyphen has a lower code than the letters. "mod_x"
    // follows "modA" only if letters are compared as capitals, since the underscore lies between
    // the capitals and the small letters. "OSP" precedes "osp2" because it is the shorter of two
    // names that otherwise match.
    const QStringList expected = {"baseq3", "cpma", "defrag", "mod-2", "modA",
                                  "mod_x",  "OSP",  "osp2",   "Zeta",  "émile"};
    // Made in an order that is neither this one nor its reverse, as any file system's own order
    // is likely to be.
    for (const int i : {6, 1, 8, 3, 0, 9, 5, 2, 7, 4})
        game.write(expected.at(i) + "/pak0.pk3");
    game.write("defrag/description.txt", "DeFRaG");

    const TMForm& form = build();
    EXPECT_EQ(form.mods.folders(), expected);
    EXPECT_EQ(form.mods.ModList.items(),
              QStringList({"Quake lll Arena", "cpma", "DeFRaG", "mod-2", "modA", "mod_x", "OSP",
                           "osp2", "Zeta", "émile"}));
}

// None of these files ends in ".pk3", so neither folder becomes a mod, even with a description in
// it. The mod and program lists stay empty with nothing selected, but the map box keeps its
// placeholder, selected at index 0.
TEST_F(ModScan, GameFolderWithoutModsOrProgramsLeavesTheListsEmpty) {
    game.write("readme.txt", "not a program");
    game.write("baseq3/description.txt", "no archives here");
    game.write("docs/pak0.pk3.txt");

    const TMForm& form = build();
    EXPECT_EQ(form.mods.ModList.count(), 0);
    EXPECT_TRUE(form.mods.folders().isEmpty());
    EXPECT_EQ(form.mods.ModList.itemIndex(), -1);
    EXPECT_EQ(form.gameOptions.ExecutableBox.count(), 0);
    EXPECT_EQ(form.gameOptions.ExecutableBox.itemIndex(), -1);
    EXPECT_EQ(form.maps.MapBox.items(), QStringList{MapChoice::MapListPlaceholder});
    EXPECT_EQ(form.maps.MapBox.itemIndex(), 0);
    EXPECT_EQ(MapChoice::MapListPlaceholder, "-=List of maps=-");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

} // namespace

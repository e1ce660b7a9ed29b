/*
 * Supplies a starting game folder and a table of changes to it, each with the number of archives
 * that a second listing should read again. A test calls writeGameToChange, lists the maps once,
 * runs one change's apply and lists again. The counts hold only for a freshly written folder, as
 * the changes are not undone. Most of them turn on what identifies an archive: its path, size,
 * times and the file behind the name.
 */
#include "support/ArchiveChanges.h"

#include <QFile>
#include <cctype>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The archive's bytes written over the file in place: same inode, new size and times.
void rewriteInPlace(const GameFolder& game, const QString& relative, const QStringList& entries) {
    // Built under scratch first, as scratch/mod/b.pk3 for example, so that only the finished bytes
    // touch the real file.
    const QByteArray bytes = fileBytes(game.writeArchive("scratch/" + relative, entries));
    game.write(relative, bytes);
}

void setModified(const QString& path, time_t seconds) {
    // The first entry is the access time, the second the modification time. The contents stay as
    // they are.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

timespec farFuture() {
    // The empty timespec contributes 0, which leaves 4,000,000,000 seconds after the epoch, in the
    // year 2096.
    return {timespec{}.tv_sec + 4'000'000'000, 0};
}

void writeGameToChange(const GameFolder& game) {
    game.writeArchive("baseq3/pak0.pk3", {"maps/q3dm1.bsp", "maps/q3dm2.bsp"});
    game.writeArchive("mod/a.pk3", {"maps/a.bsp"});
    game.writeArchive("mod/b.pk3", {"maps/b1.bsp"});
    game.writeArchive("mod/c.pk3", {"maps/c.bsp", "textures/c.tga"});
    // Begins with a zip entry's signature but ends before the directory that a zip keeps at its
    // end.
    game.write("mod/broken.pk3", "PK\x03\x04 cut short");
    game.write("mod/maps/loose.bsp");
}

const std::vector<ArchiveChange>& archiveChanges() {
    // The count of 0 for "nothing" includes the broken archive: a failed read is remembered too.
    static const std::vector<ArchiveChange> changes = {
        {"nothing", [](const GameFolder&) {}, 0},
        {"replaced by a same-sized archive",
         [](const GameFolder& g) { g.writeArchive("mod/b.pk3", {"maps/b2.bsp"}); }, 1},
        {"rewritten in place with the same size",
         [](const GameFolder& g) { rewriteInPlace(g, "mod/b.pk3", {"maps/b3.bsp"}); }, 1},
        {"touched", [](const GameFolder& g) { setModified(g.pathOf("mod/c.pk3"), 1'000'000'000); },
         1},
        {"grown",
         [](const GameFolder& g) {
             rewriteInPlace(g, "mod/a.pk3", {"maps/a.bsp", "maps/a_more.bsp", "maps/a_most.bsp"});
         },
         1},
        {"truncated",
         [](const GameFolder& g) {
             // Cutting off the second half takes the zip's directory with it, so the archive
             // becomes unreadable and not just shorter.
             QFile f(g.pathOf("mod/a.pk3"));
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         1},
        {"emptied into a file that is no archive",
         [](const GameFolder& g) { g.write("baseq3/pak0.pk3", "not a zip"); }, 1},
        {"a broken one repaired",
         [](const GameFolder& g) { g.writeArchive("mod/broken.pk3", {"maps/fixed.bsp"}); }, 1},
        {"renamed",
         [](const GameFolder& g) {
             // The contents do not change; the new name alone costs one read.
             ASSERT_TRUE(QFile::rename(g.pathOf("mod/a.pk3"), g.pathOf("mod/z.pk3")));
         },
         1},
        {"two swapped by renaming",
         [](const GameFolder& g) {
             // The detour through mod/tmp keeps either archive from being lost. Afterwards both
             // names exist as before but lead to the other file, hence two reads.
             ASSERT_TRUE(QFile::rename(g.pathOf("mod/a.pk3"), g.pathOf("mod/tmp")));
             ASSERT_TRUE(QFile::rename(g.pathOf("mod/b.pk3"), g.pathOf("mod/a.pk3")));
             ASSERT_TRUE(QFile::rename(g.pathOf("mod/tmp"), g.pathOf("mod/b.pk3")));
         },
         2},
        {"one removed", [](const GameFolder& g) { QFile::remove(g.pathOf("mod/c.pk3")); }, 0},
        {"one added", [](const GameFolder& g) { g.writeArchive("mod/d.pk3", {"maps/d.bsp"}); }, 1},
        {"a loose map added", [](const GameFolder& g) { g.write("mod/maps/loose2.bsp"); }, 0},
        {"a file renamed to end in .pk3",
         [](const GameFolder& g) {
             // The upper-case ending checks that archives are recognised whatever the letter case.
             const QByteArray bytes = fileBytes(g.writeArchive("scratch/e.pk3", {"maps/e.bsp"}));
             g.write("mod/e.zip", bytes);
             ASSERT_TRUE(QFile::rename(g.pathOf("mod/e.zip"), g.pathOf("mod/e.PK3")));
         },
         1},
        {"a file that is no archive added",
         [](const GameFolder& g) { g.write("mod/notes.pk3", "not a zip"); }, 1},
        {"the folder replaced by another with the same names",
         [](const GameFolder& g) {
             // The four new archives are read although their names are known; baseq3/pak0.pk3 is
             // untouched and adds nothing.
             ASSERT_TRUE(QFile::rename(g.pathOf("mod"), g.pathOf("old")));
             for (const char* name : {"a", "b", "c", "broken"})
                 g.writeArchive(QStringLiteral("mod/%1.pk3").arg(name), {"maps/new.bsp"});
         },
         4},
    };
    return changes;
}

// Googletest accepts only letters, digits and underscores in such names, and they must differ:
// "same-sized" becomes "samesized". The cast is needed because isalnum is undefined for negative
// char values.
std::string testNameOf(const ArchiveChange& change) {
    std::string name;
    for (const char* c = change.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

/*
 * Tests ZipReader on real files: which entries it lists as maps, how it decodes their names, how
 * it reports unreadable archives and when it releases the file. A reader is opened on a path,
 * asked for its map entries, and closed explicitly, by opening another archive or by its
 * destructor. A failed open throws an ArchiveError carrying path and reason, and leaves the reader
 * closed and empty. Archives come from the game folder helper or are built byte by byte, so that
 * single fields can be damaged.
 */
#include "gamefiles/ZipReader.h"

#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <vector>

namespace {

// The reader lives only for this call, so the archive is released on return. An ArchiveError is
// not caught and fails the calling test.
QStringList mapEntriesOf(const QString& path) {
    ZipReader reader;
    reader.open(path);
    return reader.mapEntries();
}

// Counts the process's descriptors through Linux's /proc. Listing the folder may need a descriptor
// of its own, so only the difference between two counts means something.
int openFileCount() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The dot is part of the match: "maps/bsp" and "maps/xbsp" are left out, while ".bsp" alone is
// listed. Folder entries and "maps/x.bsp.txt" do not end in .bsp either. Of 13 entries 5 remain,
// with their own spelling and order kept.
TEST(ZipReader, ListsBspEntriesAnywhereInTheArchiveInDirectoryOrderIgnoringLetterCase) {
    const GameFolder game;
    const QString path = game.writeArchive(
        "mod/maps.pk3", {"maps/zeta.bsp", "levelshots/zeta.jpg", "maps/Q3DM7.BSP", "readme.txt",
                         "deep/nested/folder/ctf.Bsp", "maps/", "maps/x.bsp.txt", "maps/bsp",
                         "maps/xbsp", "alpha.bsp", "scripts/alpha.arena", "maps/sub/", ".bsp"});
    EXPECT_EQ(mapEntriesOf(path), QStringList({"maps/zeta.bsp", "maps/Q3DM7.BSP",
                                               "deep/nested/folder/ctf.Bsp", "alpha.bsp", ".bsp"}));
}

// Having no maps is not an error: both an archive with other files and one with no entries at all
// open normally and give an empty list.
TEST(ZipReader, ArchiveWithoutMapsListsNothing) {
    const GameFolder game;
    EXPECT_TRUE(mapEntriesOf(game.writeArchive("a.pk3", {"textures/a.tga", "maps/"})).isEmpty());
    EXPECT_TRUE(mapEntriesOf(game.write("b.pk3", zipBytes({}))).isEmpty());
}

TEST(ZipReader, NamesAreUtf8WhenTheEntrySaysSoAndCp437Otherwise) {
    const GameFolder game;
    const QByteArray storedUmlaut("maps/\x81.bsp");
    const struct {
        RawEntry entry;
        const char* expected;
    } cases[] = {
        {{"maps/\x84\x94.bsp"}, "maps/äö.bsp"},
        // Valid UTF-8 for "é", but without the flag these are the CP437 bytes of "├⌐".
        {{"maps/\xC3\xA9.bsp"}, "maps/├⌐.bsp"},
        {{"maps/\xC3\xA9.bsp", utf8Flag}, "maps/é.bsp"},
        {{"maps/\xE2\x82\xAC.bsp", utf8Flag}, "maps/€.bsp"},
        {{"maps/\x9B\xE1\xAB.bsp"}, "maps/¢ß½.bsp"},
        {{"maps/Plain.BSP"}, "maps/Plain.BSP"},
        {{storedUmlaut, 0, unicodePathField(storedUmlaut, QStringLiteral("maps/ü.bsp"))},
         "maps/ü.bsp"},
    };
    // All names go into one archive, so the encoding must be chosen for each entry by itself. A
    // choice made once for the whole archive would get some of them wrong.
    std::vector<RawEntry> entries;
    QStringList expected;
    for (const auto& c : cases) {
        entries.push_back(c.entry);
        expected.append(QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(mapEntriesOf(game.write("names.pk3", zipBytes(entries))), expected);
}

TEST(ZipReader, DirectoryFarFromTheEndOfALargeArchiveIsReadWhole) {
    const GameFolder game;
    std::vector<RawEntry> entries;
    QStringList expected;
    for (int i = 0; i < 2000; ++i) {
        const QString name = i % 2 ? QStringLiteral("textures/some/long/folder/t%1.tga").arg(i)
                                   : QStringLiteral("maps/a/rather/long/folder/m%1.bsp").arg(i);
        entries.push_back({name.toUtf8()});
        // Even numbers are the maps, so 1000 names are expected, in the order they were added.
        if (i % 2 == 0)
            expected.append(name);
    }
    const QByteArray bytes = zipBytes(entries);
    // A directory header has 46 bytes before its name, and the names here run to 35 bytes, so 2000
    // entries come to about 160000 bytes, more than the 131072 asked for. Should the names be
    // shortened, this stops the test from passing without covering the far directory.
    ASSERT_GT(bytes.size() - bytes.indexOf("PK\x01\x02"), 2 * 0x10000)
        << "the directory must reach far beyond the last 64 KiB";
    EXPECT_EQ(mapEntriesOf(game.write("big.pk3", bytes)), expected);
}

TEST(ZipReader, UnreadableArchiveIsAnErrorNamingThePathAndTheReason) {
    const GameFolder game;
    const std::vector<RawEntry> two = {{"maps/a.bsp"}, {"maps/b.bsp"}};
    const QByteArray good = zipBytes(two);
    const qsizetype endRecord = good.size() - 22;
    struct Patch {
        qsizetype at;
        quint32 value;
        int width;
    };
    // Starts from the intact archive each time and replaces fields in place. The length stays the
    // same, so the positions of later patches in the list remain right.
    auto patched = [&](std::initializer_list<Patch> patches) {
        QByteArray bytes = good;
        for (const Patch& p : patches) {
            QByteArray field;
            p.width == 2 ? put16(field, quint16(p.value)) : put32(field, p.value);
            bytes.replace(p.at, p.width, field);
        }
        return bytes;
    };
    const qsizetype directory = good.indexOf("PK\x01\x02");
    // The name length field of the first directory header. Set to 900 it points far beyond the end
    // of this small archive.
    const qsizetype firstNameLength = directory + 28;
    game.makeFolder("folder.pk3");
    // Opening a named pipe for reading waits for a writer: the listing must not hang on one.
    ASSERT_EQ(mkfifo(QFile::encodeName(game.pathOf("pipe.pk3")).constData(), 0600), 0);
    // The reasons are libzip's and the system's own words, and similar damage can lead to
    // different ones: raising both entry counters to 3 gives "Zip archive inconsistent", raising
    // only the total gives "Not a zip archive".
    const struct {
        const char* file;
        std::optional<QByteArray> bytes; // none: the file is not written
        const char* reason;
    } cases[] = {
        {"text.pk3", QByteArray("not an archive at all, just text\n"), "Not a zip archive"},
        {"empty.pk3", QByteArray(), "Not a zip archive"},
        {"cut.pk3", good.first(good.size() / 2), "Not a zip archive"},
        {"lastbytecut.pk3", good.first(good.size() - 1), "Not a zip archive"},
        {"missing.pk3", std::nullopt, "No such file"},
        {"folder.pk3", std::nullopt, "Can't open file: Is a directory"},
        {"pipe.pk3", std::nullopt, "Not a zip archive"},
        {"count.pk3", patched({{endRecord + 8, 3, 2}, {endRecord + 10, 3, 2}}),
         "Zip archive inconsistent"},
        {"diskcount.pk3", patched({{endRecord + 10, 3, 2}}), "Not a zip archive"},
        {"offset.pk3", patched({{endRecord + 16, 5000, 4}}), "Zip archive inconsistent"},
        {"shortsize.pk3", patched({{endRecord + 12, quint32(endRecord - directory - 10), 4}}),
         "Zip archive inconsistent"},
        {"namelength.pk3", patched({{firstNameLength, 900, 2}}), "Zip archive inconsistent"},
        {"badutf8.pk3", zipBytes({{"maps/\xFF.bsp", utf8Flag}}), "Zip archive inconsistent"},
    };
    for (const auto& c : cases) {
        const QString path = game.pathOf(c.file);
        // The folder and the pipe already exist under their names and the missing file must stay
        // missing, so these cases write nothing.
        if (c.bytes)
            game.write(c.file, *c.bytes);
        ZipReader reader;
        try {
            reader.open(path);
            ADD_FAILURE() << c.file << " opened";
        } catch (const ArchiveError& e) {
            // The whole message is compared, so a change to its wording in the program has to be
            // made here too.
            EXPECT_EQ(
                e.message().toStdString(),
                QStringLiteral("Cannot read archive \"%1\". %2").arg(path, c.reason).toStdString());
            EXPECT_EQ(e.path(), path);
        }
        // Checked after the exception: a failed open must not leave the reader half open.
        EXPECT_FALSE(reader.isOpen()) << c.file;
    }
}

TEST(ZipReader, CutOrDamagedArchiveNeverCrashesAndNeverListsANonMap) {
    const GameFolder game;
    const QByteArray good =
        zipBytes({{"maps/a.bsp"}, {"textures/b.tga", utf8Flag}, {"c.BSP"}, {"maps/\x84.bsp"}});
    // A fresh file each time: rewriting one file in place makes the file system flush it to disk.
    int written = 0;
    auto write = [&](const QByteArray& bytes) {
        return game.write(QStringLiteral("damaged%1.pk3").arg(++written), bytes);
    };
    // One reader serves all the damaged archives, so the test also shows that it can be used again
    // after a failed open.
    ZipReader reader;
    // The bound is exclusive, since the complete archive would open. Every shorter prefix lacks at
    // least the last byte of the end record and must be refused.
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_THROW(reader.open(write(good.first(length))), ArchiveError)
            << "cut to " << length << " bytes";
    int opened = 0;
    int rejected = 0;
    const qsizetype directory = good.indexOf("PK\x01\x02");
    for (qsizetype at = directory; at < good.size(); ++at) {
        // Either outcome is allowed for a damaged byte. What must hold is that an opened archive
        // lists only names ending in .bsp, and that a refusal names the right path.
        for (char value : {'\x00', '\x7F', '\xFF'}) {
            QByteArray bytes = good;
            bytes[at] = value;
            const QString path = write(bytes);
            try {
                reader.open(path);
                ++opened;
                for (const QString& name : reader.mapEntries())
                    EXPECT_TRUE(name.endsWith(QStringLiteral(".bsp"), Qt::CaseInsensitive))
                        << name.toStdString() << " with byte " << at << " damaged";
            } catch (const ArchiveError& e) {
                ++rejected;
                EXPECT_EQ(e.path(), path);
            }
        }
    }
    // Both outcomes must have been exercised for the checks above to mean anything.
    EXPECT_GT(opened, 0);
    EXPECT_GT(rejected, 0);
}

TEST(ZipReader, OpeningAnotherArchiveClosesThePreviousOneAndNothingStaysOpen) {
    const GameFolder game;
    const QString first = game.writeArchive("first.pk3", {"maps/one.bsp"});
    const QString second = game.writeArchive("second.pk3", {"maps/two.bsp", "maps/three.bsp"});
    const QString broken = game.write("broken.pk3", "not a zip");
    // Taken before any reader exists; the count has to return to this value whenever the reader is
    // closed.
    const int before = openFileCount();
    {
        ZipReader reader;
        reader.open(first);
        const int whileOpen = openFileCount();
        for (int i = 0; i < 20; ++i) {
            // Round 0 opens the archive that is already open, which must not add a descriptor
            // either. The last round, 19, is odd and so leaves the second archive open for the
            // checks below.
            reader.open(i % 2 ? second : first);
            EXPECT_EQ(openFileCount(), whileOpen) << "after opening " << i + 2 << " archives";
        }
        EXPECT_EQ(reader.path(), second);
        EXPECT_EQ(reader.mapEntries(), QStringList({"maps/two.bsp", "maps/three.bsp"}));

        // The previous archive is given up even though the new one cannot be opened: path and list
        // are empty and the descriptor count is back at the start.
        EXPECT_THROW(reader.open(broken), ArchiveError);
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(reader.path().isEmpty());
        EXPECT_TRUE(reader.mapEntries().isEmpty());
        EXPECT_EQ(openFileCount(), before);

        reader.open(first);
        EXPECT_EQ(reader.mapEntries(), QStringList({"maps/one.bsp"}));
        reader.close();
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(reader.mapEntries().isEmpty());
        EXPECT_EQ(openFileCount(), before);
        // Opened once more and left open on purpose, so the destructor at the end of the block has
        // a file to release.
        reader.open(second);
    }
    EXPECT_EQ(openFileCount(), before) << "the destroyed reader left its archive open";
}

} // namespace

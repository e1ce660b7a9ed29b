/*
 * Compares ArchiveDirectory::read with what libzip finds in the same file. Each table case builds
 * its archive in a fresh folder, libzipRead collects the expected maps, failure reason and art
 * names through ZipReader, and the archive is then read twice, by full path and through an open
 * descriptor of its folder. The art comes back packed, so artOf unfolds it before the entries are
 * compared one by one, with libzipStat supplying checksum and sizes.
 */
#include "gamefiles/ArchiveDirectory.h"

#include "base/Descriptor.h"
#include "gamefiles/PackedEntries.h"
#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// What libzip says of an archive: its map entries or why it cannot be read, and the stored names
// below levelshots/ and scripts/ with their places.
struct Expected {
    QStringList maps;
    QString reason;
    std::vector<std::pair<qint64, QByteArray>> art;
};

// An archive that cannot be read is a valid expectation here: the error's reason is kept and
// compared later, and an empty reason means libzip read it all.
Expected libzipRead(const QString& path) {
    Expected expected;
    ZipReader reader;
    try {
        reader.open(path);
        expected.maps = reader.mapEntries();
        const std::vector<QByteArray> names = reader.storedEntryNames();
        // The index counts all stored names, including those skipped, because it is the entry's
        // place in the archive and is later passed to zip_stat_index.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (ArchiveDirectory::isBelow(names[i], ArchiveDirectory::artFolders()))
                expected.art.emplace_back(qint64(i), names[i]);
    } catch (const ArchiveError& e) {
        expected.reason = e.reason();
    }
    return expected;
}

std::vector<StoredEntry> artOf(const ArchiveRead& read, const QString& path) {
    std::vector<StoredEntry> entries;
    // The entries are handed over as rvalues and moved into the vector, so they outlive the walk.
    // A false result means the walk did not complete.
    EXPECT_TRUE(PackedEntries::forEach(read.art, PackedEntries::stemOf(path),
                                       [&](StoredEntry&& e) { entries.push_back(std::move(e)); }));
    return entries;
}

// The CRC-32 and sizes libzip reads for entry index of the archive at path.
zip_stat_t libzipStat(const QString& path, qint64 index) {
    zip_stat_t st;
    // Initialised before the archive is opened, so that a failed open still returns defined
    // fields.
    zip_stat_init(&st);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    EXPECT_TRUE(archive);
    if (archive) {
        zip_stat_index(archive, zip_uint64_t(index), 0, &st);
        // Closes the archive without writing anything. Only the numbers in st may be used
        // afterwards, since its name pointer belongs to the archive.
        zip_discard(archive);
    }
    return st;
}

// The difference shows in the result: entries of the program's own reader carry a location, those
// read through libzip have none.
enum class Reads { Own, Libzip }; // whose reader gave the art

struct Case {
    const char* what;
    // Creates the file in the given folder and returns its path. It is a function so that it runs
    // inside the loop, once per case, in that case's own folder.
    std::function<QString(const GameFolder&)> make;
    ArtState art;
    Reads reads = Reads::Own;
    bool identity = true; // a result may be kept under the file's identity
};

const QByteArray controlName("maps/\x01\x81.bsp");
// Byte 81 is ü in code page 437, which matches the name given in the Unicode path field of the
// case that uses it.
const QByteArray cp437Name("maps/\x81.bsp");

const Case cases[] = {
    {"a plain archive",
     [](const GameFolder& g) {
         // Two of these five names count as art: the levelshots picture and the arena file, whose
         // capital letter and backslash do not matter. "scripts/" is only a folder entry.
         return g.writeFilledArchive("a.pk3", {{"maps/a.bsp", "bsp"},
                                               {"levelshots/a.jpg", QByteArray(5000, 'j')},
                                               {"Scripts\\A.arena", "{ map a }"},
                                               {"scripts/", {}},
                                               {"textures/a.tga", "t"}});
     },
     ArtState::Read},
    {"map names libzip must decode",
     [](const GameFolder& g) {
         return g.write("a.pk3", zipBytes({{controlName}, {"levelshots/a.tga"}}));
     },
     ArtState::Read},
    {"a Unicode path field",
     [](const GameFolder& g) {
         return g.write(
             "a.pk3",
             zipBytes({{"scripts/a.arena"},
                       {cp437Name, 0, unicodePathField(cp437Name, QStringLiteral("maps/ü.bsp"))}}));
     },
     ArtState::Read},
    {"a second end record, which only libzip chooses among",
     [](const GameFolder& g) {
         // An end record without a comment is 22 bytes long, so last(22) is exactly the inner
         // archive's end record.
         const QByteArray inner = zipBytes({{"maps/a.bsp"}, {"levelshots/a.tga"}});
         return g.write("a.pk3", zipBytes({{"maps/a.bsp"}, {"levelshots/a.tga"}}, inner.last(22)));
     },
     ArtState::Read, Reads::Libzip},
    {"not an archive", [](const GameFolder& g) { return g.write("a.pk3", "<html>"); },
     ArtState::Failed},
    {"an empty file", [](const GameFolder& g) { return g.write("a.pk3", {}); }, ArtState::Failed},
    {"a cut archive",
     [](const GameFolder& g) {
         // Thirty bytes are more than the 22 of the end record, so the cut removes it entirely
         // together with the end of the directory.
         const QByteArray whole = zipBytes({{"maps/a.bsp"}, {"levelshots/a.tga"}});
         return g.write("a.pk3", whole.first(whole.size() - 30));
     },
     ArtState::Failed},
    {"a folder", [](const GameFolder& g) { return g.makeFolder("a.pk3"); }, ArtState::Skipped,
     Reads::Own, false},
    {"a named pipe",
     [](const GameFolder& g) {
         // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
         const QString path = g.pathOf("a.pk3");
         EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         return path;
     },
     ArtState::Failed},
    {"nothing", [](const GameFolder& g) { return g.pathOf("a.pk3"); }, ArtState::Skipped,
     Reads::Own, false},
};

// One read gives what libzip gives of the maps, and the stored names below levelshots/ and
// scripts/, each with its place and, when this program's reader read it, its bytes' location.
TEST(ArchiveDirectory, ReadsTheMapsAsLibzipAndTheArtAsTheGameSeesIt) {
    for (const Case& c : cases) {
        const GameFolder game;
        const QString path = c.make(game);
        const Expected expected = libzipRead(path);
        const Descriptor folder(
            ::open(QFile::encodeName(game.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // The first place has only a full path and no folder descriptor; the second splits the
        // path into folder and name and adds the descriptor. Both must give the same result.
        for (const ArchivePlace& place :
             {ArchivePlace{{}, path}, ArchivePlace{game.path() + u'/', "a.pk3", folder.fd}}) {
            const ArchiveRead read = ArchiveDirectory::read(place, ArchiveDirectory::artFolders());
            SCOPED_TRACE(std::string(c.what) + (place.folderFd >= 0 ? ", in its folder" : ""));
            EXPECT_EQ(read.mapEntries, expected.maps);
            EXPECT_EQ(read.failure ? read.failure->reason() : QString(), expected.reason);
            // The failure must name the full path even when the archive was opened by its short
            // name within the folder.
            EXPECT_EQ(read.failure ? read.failure->path() : path, path);
            EXPECT_EQ(read.identity.has_value(), c.identity);
            if (read.identity) {
                EXPECT_EQ(read.identity, FileIdentity::ofPath(path));
            }
            // ASSERT leaves the whole test, not just this case, so later cases do not run after a
            // wrong state.
            ASSERT_EQ(read.artState, c.art);
            if (c.art != ArtState::Read)
                continue;
            const std::vector<StoredEntry> art = artOf(read, path);
            // Equal sizes are required first because the loop indexes both lists with the same i.
            ASSERT_EQ(art.size(), expected.art.size());
            for (std::size_t i = 0; i < art.size(); ++i) {
                EXPECT_EQ(art[i].index, expected.art[i].first);
                EXPECT_EQ(art[i].name, expected.art[i].second);
                ASSERT_EQ(art[i].location.has_value(), c.reads == Reads::Own) << i;
                if (!art[i].location)
                    continue;
                const zip_stat_t st = libzipStat(path, art[i].index);
                EXPECT_EQ(art[i].location->crc, st.crc);
                EXPECT_EQ(art[i].location->uncompressedSize, st.size);
                EXPECT_EQ(art[i].location->compressedSize, st.comp_size);
                EXPECT_EQ(art[i].location->deflated, st.comp_method == ZIP_CM_DEFLATE);
            }
        }
    }
}

// Without folders to look for the maps are still listed, and the state stays Unknown instead of
// Read, so "not asked" differs from "asked and found none".
TEST(ArchiveDirectory, ReadsNoArtWhenNoneIsAskedFor) {
    const GameFolder game;
    const QString path = game.writeArchive("a.pk3", {"maps/a.bsp", "levelshots/a.tga"});
    const ArchiveRead read = ArchiveDirectory::read({{}, path}, {});
    EXPECT_EQ(read.mapEntries, QStringList({"maps/a.bsp"}));
    EXPECT_EQ(read.artState, ArtState::Unknown);
}

// Letter case is ignored and a backslash separates like a slash, but the folder must come first in
// the name. A closing slash marks a folder entry and is refused, whereas a closing backslash is
// not taken as such a mark, so "levelshots\\sub\\" counts.
TEST(ArchiveDirectory, TakesAStoredNameBelowAFolderAsTheGameCompareThem) {
    const struct {
        QByteArray name;
        bool below;
    } cases[] = {
        {"levelshots/a.tga", true},  {"LEVELSHOTS/A.TGA", true}, {"levelshots\\a.tga", true},
        {"Scripts\\sub\\x", true},   {"scripts/", false},        {"levelshots/sub/", false},
        {"levelshots\\sub\\", true}, {"levelshot/a.tga", false}, {"maps/levelshots/a", false},
        {"lévelshots/a.tga", false}, {"scripts", false},         {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveDirectory::isBelow(c.name, ArchiveDirectory::artFolders()), c.below)
            << c.name.constData();
}

} // namespace

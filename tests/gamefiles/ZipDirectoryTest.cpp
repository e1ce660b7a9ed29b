/*
 * Holds the quick zip directory reader to one rule: it lists exactly what libzip lists, or returns
 * nothing so that libzip decides. Archives are built or damaged as byte arrays and go two ways, to
 * the quick reader through a callback that copies out of memory, and to libzip through a file
 * written into a temporary game folder. The first tests compare map names; the later ones compare
 * name, CRC, sizes and method of each entry handed over by the single-pass walk. An empty optional
 * means "not answered here" and differs from an empty list, which means an archive without maps.
 */
#include "gamefiles/ZipDirectory.h"

#include "gamefiles/ZipReader.h"
#include "support/GameFolder.h"
#include "support/RawZip.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

// Serves the archive straight from memory, so the reader asks for ranges through the callback just
// as it would from a file. A false return stands for a failed read.
std::optional<QStringList> quickEntries(const QByteArray& bytes) {
    return ZipDirectory::mapEntries(std::uint64_t(bytes.size()), [&](std::uint64_t offset,
                                                                     std::size_t length,
                                                                     unsigned char* into) {
        // The offset is tested first so that the subtraction cannot wrap below zero. Adding offset
        // and length instead could overflow for a huge offset read from a damaged directory and
        // let the copy run outside the array.
        if (offset > std::uint64_t(bytes.size()) || length > std::uint64_t(bytes.size()) - offset)
            return false;
        std::memcpy(into, bytes.constData() + offset, length);
        return true;
    });
}

// What libzip lists, through the reader the program falls back to; nothing when it refuses.
std::optional<QStringList> libzipEntries(const GameFolder& game, const QByteArray& bytes) {
    // Counts on across all tests in the process, so no two calls share a file name even when they
    // use the same game folder.
    static int written = 0;
    // A fresh file each time: rewriting one file in place makes the file system flush it.
    const QString path = game.write(QStringLiteral("a%1.pk3").arg(++written), bytes);
    ZipReader reader;
    try {
        reader.open(path);
        // Listing stays inside the try as well, so an ArchiveError thrown after a successful open
        // also counts as a refusal.
        return reader.mapEntries();
    } catch (const ArchiveError&) {
        return std::nullopt;
    }
}

// Overwrites a field of 2 or 4 bytes in a copy of the archive; any width other than 2 is written
// as 4. The length does not change, so offsets computed on the intact archive stay valid and calls
// can be nested to patch several fields.
QByteArray withField(QByteArray bytes, qsizetype at, quint32 value, int width) {
    QByteArray field;
    width == 2 ? put16(field, quint16(value)) : put32(field, value);
    return bytes.replace(at, width, field);
}

// Lays out one extra field as id, data length and data. The length counts only the data, not the
// four bytes in front of it, so empty data gives a field of four bytes with length 0.
QByteArray extraField(quint16 id, const QByteArray& data) {
    QByteArray field;
    put16(field, id);
    put16(field, quint16(data.size()));
    return field + data;
}

// Here a fallback counts as a failure: for these ordinary archives the quick reader has to answer
// itself, with the same names in the same order as libzip.
TEST(ZipDirectory, PlainArchivesListExactlyWhatLibzipLists) {
    const GameFolder game;
    const std::vector<RawEntry> two = {{"maps/a.bsp"}, {"textures/b.tga"}, {"maps/C.BSP"}};
    // 128 entries, one for each byte from 0x80 to 0xFF. They carry no UTF-8 flag, so each byte
    // must be decoded as code page 437, and one wrong table entry shows up as one differing name.
    std::vector<RawEntry> everyHighByte;
    for (int b = 0x80; b <= 0xFF; ++b)
        everyHighByte.push_back({QByteArray("maps/x") + char(b) + ".bsp"});
    // Every third name, starting with number 0, is a .tga, so of 2000 entries 667 must be skipped
    // and 1333 listed.
    std::vector<RawEntry> large;
    for (int i = 0; i < 2000; ++i)
        large.push_back({QStringLiteral("maps/a/rather/long/folder/m%1.%2")
                             .arg(i)
                             .arg(i % 3 ? "bsp" : "tga")
                             .toUtf8()});
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"ASCII names in any letter case", zipBytes(two)},
        {"no entries", zipBytes({})},
        {"every byte of code page 437's upper half", zipBytes(everyHighByte)},
        {"UTF-8 names flagged as such",
         zipBytes({{"maps/\xC3\xA9.bsp", utf8Flag}, {"maps/\xF0\x9F\x98\x80.bsp", utf8Flag}})},
        {"flagged names shaped like UTF-8 but not valid",
         zipBytes({{"maps/\xC0\xAF.bsp", utf8Flag}, {"maps/\xED\xA0\x80.bsp", utf8Flag}})},
        {"valid UTF-8 without the flag, hence CP437", zipBytes({{"maps/\xC3\xA9.bsp"}})},
        {"tab, CR and LF in an ASCII name", zipBytes({{"maps/a\tb\r\n.bsp"}})},
        {"other extra fields", zipBytes({{"maps/a.bsp", 0, extraField(0x5455, "\x01\0\0\0\0")},
                                         {"maps/b.bsp", 0, extraField(0x000A, {})}})},
        {"entry comments", zipBytes({{"maps/a.bsp", 0, {}, "made by hand"},
                                     {"maps/b.bsp", utf8Flag, {}, "caf\xC3\xA9"}})},
        {"an archive comment", zipBytes(two, "a comment")},
        {"bytes after the archive comment", zipBytes(two, "short") + "trailing"},
        {"a directory far from the end", zipBytes(large)},
    };
    for (const auto& c : cases) {
        const std::optional<QStringList> quick = quickEntries(c.bytes);
        const std::optional<QStringList> libzip = libzipEntries(game, c.bytes);
        // Both optionals are asserted before they are dereferenced below. Checking libzip first
        // also tells a badly built test archive apart from a quick reader that gave up.
        ASSERT_TRUE(libzip) << c.what;
        ASSERT_TRUE(quick) << c.what << " was left to libzip";
        EXPECT_EQ(*quick, *libzip) << c.what;
    }
}

TEST(ZipDirectory, ArchivesItDoesNotFullyUnderstandAreLeftToLibzip) {
    const GameFolder game;
    const std::vector<RawEntry> two = {{"maps/a.bsp"}, {"maps/b.bsp"}};
    const QByteArray good = zipBytes(two);
    // The end record takes 22 bytes when the archive has no comment, as here, so this is where it
    // starts. The patches below address its fields relative to this position.
    const qsizetype end = good.size() - 22;
    // The first central directory header, which is also where the directory begins. As the
    // directory runs up to the end record, its true size is end - header, and the size cases below
    // miss that by one byte in either direction.
    const qsizetype header = good.indexOf("PK\x01\x02");
    // Signature and 16 zero bytes make the 20 bytes of a ZIP64 locator. It has to sit directly
    // before the end record, because that is its fixed place in the format.
    QByteArray zip64Locator("PK\x06\x07", 4);
    zip64Locator.append(16, '\0');
    const QByteArray withLocator =
        good.first(end) + zip64Locator + good.sliced(end); // directory offset still right
    // Used both as the entry's stored name and as input to its Unicode path field, so that the
    // field belongs to this very name.
    const QByteArray stored("maps/\x81.bsp");
    // Each case spoils one thing and leaves the rest consistent, so the refusal can be traced to
    // it. For the wrong entry counts both counters are changed together, for example to 3 and 3
    // with two entries present; changing one alone would already fail as a mismatch between them,
    // and the walk over the headers would not be tested.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"shorter than an end record", good.last(21)},
        {"a second end record in the comment", zipBytes(two, good.last(22))},
        {"a comment longer than the file", withField(good, end + 20, 10, 2)},
        {"a ZIP64 locator", withLocator},
        {"a multi-disk archive", withField(good, end + 4, 1, 2)},
        {"entries on this disk differing from the total", withField(good, end + 8, 1, 2)},
        {"too few entries counted", withField(withField(good, end + 8, 1, 2), end + 10, 1, 2)},
        {"too many entries counted", withField(withField(good, end + 8, 3, 2), end + 10, 3, 2)},
        {"a directory size too short", withField(good, end + 12, quint32(end - header - 1), 4)},
        {"a directory reaching into the end record",
         withField(good, end + 12, quint32(end - header + 1), 4)},
        {"a directory offset off by one", withField(good, end + 16, quint32(header + 1), 4)},
        {"a ZIP64 size marker", withField(good, header + 20, 0xFFFFFFFF, 4)},
        {"a ZIP64 offset marker", withField(good, header + 42, 0xFFFFFFFF, 4)},
        {"AES encryption", withField(good, header + 10, 99, 2)},
        {"an entry on another disk", withField(good, header + 34, 1, 2)},
        {"a name length past the directory", withField(good, header + 28, 900, 2)},
        {"an empty name", zipBytes({{""}})},
        {"a NUL in a name", zipBytes({{QByteArray("maps/a\0b.bsp", 12)}})},
        {"a control character in a CP437 name", zipBytes({{"maps/\x01\x81.bsp"}})},
        {"invalid UTF-8 in a flagged name", zipBytes({{"maps/\xFF.bsp", utf8Flag}})},
        {"invalid UTF-8 in a flagged comment", zipBytes({{"maps/a.bsp", utf8Flag, {}, "\xFF"}})},
        {"a Unicode path field",
         zipBytes({{stored, 0, unicodePathField(stored, QStringLiteral("maps/ü.bsp"))}})},
        {"an extra field longer than its room", zipBytes({{"maps/a.bsp", 0, "\x55\x54\x09\0ab"}})},
        {"padding after the extra fields", zipBytes({{"maps/a.bsp", 0, QByteArray(3, '\0')}})},
        {"a bad header signature", withField(good, header, 0x02014b51, 4)},
    };
    for (const auto& c : cases) {
        // The optional itself must be empty. An empty list would be an answer, and would hide the
        // maps that libzip might still find.
        EXPECT_FALSE(quickEntries(c.bytes)) << c.what << " was listed without libzip";
        // Listed or refused, libzip still answers for it: nothing here may crash it.
        libzipEntries(game, c.bytes);
    }
}

// Every cut and many damaged bytes of a small archive: the quick reader lists what libzip lists
// or leaves the archive to it, and never lists one libzip refuses.
TEST(ZipDirectory, DamagedArchivesAreListedAsLibzipListsThemOrLeftToIt) {
    const GameFolder game;
    // A small mix of name kinds: plain ASCII, flagged UTF-8, an entry with an extra field, and a
    // code page 437 name, plus an archive comment. Damage to the flags, lengths or text of each
    // kind is thereby covered.
    const QByteArray good = zipBytes({{"maps/a.bsp"},
                                      {"textures/b.tga", utf8Flag},
                                      {"c.BSP", 0, extraField(0x5455, "\x01\0\0\0\0")},
                                      {"maps/\x84.bsp"}},
                                     "note");
    int listed = 0;
    int leftToLibzip = 0;
    // An ASSERT inside the lambda leaves only the lambda, so one bad variant is reported and the
    // loops go on with the next.
    auto check = [&](const QByteArray& bytes, const std::string& what) {
        const std::optional<QStringList> quick = quickEntries(bytes);
        // Leaving the archive to libzip is always allowed here, so there is nothing to compare and
        // no file needs to be written.
        if (!quick) {
            ++leftToLibzip;
            return;
        }
        ++listed;
        const std::optional<QStringList> libzip = libzipEntries(game, bytes);
        ASSERT_TRUE(libzip) << what << ": listed, but libzip refuses it";
        EXPECT_EQ(*quick, *libzip) << what;
    };
    // The upper bound is inclusive: the last round checks the whole, undamaged archive.
    for (qsizetype length = 0; length <= good.size(); ++length)
        check(good.first(length), "cut to " + std::to_string(length));
    // Damage starts at the central directory and runs through the end record and the comment. The
    // local headers and data in front of it are left as they are.
    const qsizetype directory = good.indexOf("PK\x01\x02");
    for (qsizetype at = directory; at < good.size(); ++at)
        for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            QByteArray bytes = good;
            bytes[at] = value;
            // The value is printed as a signed number where char is signed, so 0x80 appears as
            // -128 and 0xFF as -1.
            check(bytes, "byte " + std::to_string(at) + " set to " + std::to_string(int(value)));
        }
    // Without both outcomes the test would prove little: a reader that refuses everything would
    // pass every single check above.
    EXPECT_GT(listed, 0);
    EXPECT_GT(leftToLibzip, 0);
}

TEST(ZipDirectory, ADirectoryLargerThanAnyPk3HoldsIsLeftToLibzipUnread) {
    // 80 MiB of which only the end record is served: the rest would be the directory.
    const std::uint64_t size = std::uint64_t(80) << 20;
    // The end record claims a 70 MiB directory that ends exactly where the record begins: 83886080
    // - 22 - 73400320 gives the offset 10485738. Size and offset therefore agree with the file
    // size, and the sheer size is what must make the reader stop.
    const std::uint32_t directorySize = 70u << 20;
    QByteArray end;
    put32(end, 0x06054b50);
    for (quint16 v : {quint16(0), quint16(0), quint16(1), quint16(1)})
        put16(end, v);
    put32(end, directorySize);
    put32(end, quint32(size - 22 - directorySize));
    put16(end, 0);
    std::size_t longestRead = 0;
    const std::optional<QStringList> listed = ZipDirectory::mapEntries(
        size, [&](std::uint64_t offset, std::size_t length, unsigned char* into) {
            longestRead = std::max(longestRead, length);
            for (std::size_t i = 0; i < length; ++i) {
                const std::uint64_t at = offset + i;
                // Only the last 22 bytes have content; position size - 22 maps to the first byte
                // of the record. Everything before reads as zero, so the 80 MiB never have to
                // exist in memory.
                into[i] = at >= size - 22
                              ? static_cast<unsigned char>(end[qsizetype(at - (size - 22))])
                              : 0;
            }
            return true;
        });
    EXPECT_FALSE(listed);
    // A reader that fetched the directory and then rejected its zeros would also return nothing.
    // The longest single request, which must stay below 1 MiB, shows that it was not fetched in
    // one piece.
    EXPECT_LT(longestRead, std::size_t(1) << 20);
}

// Covers the overload that takes a file descriptor and a size instead of a callback. The caller
// opens the file, passes its size and closes it afterwards.
TEST(ZipDirectory, ReadsAnOpenFile) {
    const GameFolder game;
    const QString path = game.write("maps.pk3", zipBytes({{"maps/a.bsp"}, {"maps/b.BSP"}}));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ZipDirectory::mapEntries(fd, std::uint64_t(QFile(path).size())),
              QStringList({"maps/a.bsp", "maps/b.BSP"}));
    // A file shorter than it was said to be cannot be read whole.
    EXPECT_FALSE(ZipDirectory::mapEntries(fd, std::uint64_t(QFile(path).size()) + 10));
    ::close(fd);
}

} // namespace

namespace {

// What libzip reads of each entry: its stored name and what its directory says of its bytes.
struct LibzipEntry {
    // The raw bytes as stored, not decoded, so names compare byte for byte whatever their
    // encoding.
    QByteArray name;
    std::uint32_t crc;
    std::uint64_t compressedSize;
    std::uint64_t size;
    std::uint16_t method;
    // Compares all five fields; the vector comparison in the tests relies on it.
    bool operator==(const LibzipEntry&) const = default;
};

// Asks libzip directly, not through ZipReader, because sizes, CRC and method are needed for every
// entry and not just for maps. An archive that libzip cannot open gives an empty optional.
std::optional<std::vector<LibzipEntry>> libzipEntriesOf(const GameFolder& game,
                                                        const QByteArray& bytes) {
    static int written = 0;
    const QString path = game.write(QStringLiteral("w%1.pk3").arg(++written), bytes);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return std::nullopt;
    std::vector<LibzipEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // ZIP_FL_ENC_RAW returns the name without converting it to UTF-8, which is the form the
        // walk hands over.
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // A failing entry is reported and left out, so the lists will differ in length as well.
        if (!name || zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_UNCHANGED, &st) != 0)
            ADD_FAILURE() << "libzip cannot tell entry " << i;
        else
            entries.push_back({name, st.crc, st.comp_size, st.size, st.comp_method});
    }
    // Closes the archive without writing anything. The names point into the archive's memory, so
    // they have to be copied into the entries before this call.
    zip_discard(archive);
    return entries;
}

// Appends each entry to the caller's list while walking. The result has two levels: an empty outer
// optional means the directory was not accepted, an empty mapEntries inside it means only that the
// map names are left to libzip.
std::optional<ZipDirectory::Walk> walkOf(const QByteArray& bytes,
                                         std::vector<LibzipEntry>* handedOver) {
    return ZipDirectory::walk(
        std::uint64_t(bytes.size()),
        [&](std::uint64_t offset, std::size_t length, unsigned char* into) {
            if (offset > std::uint64_t(bytes.size()) ||
                length > std::uint64_t(bytes.size()) - offset)
                return false;
            std::memcpy(into, bytes.constData() + offset, length);
            return true;
        },
        [&](const ZipDirectory::Entry& e) {
            handedOver->push_back(
                {e.name.toByteArray(), e.crc, e.compressedSize, e.uncompressedSize, e.method});
            // Indexes count the entries handed over.
            EXPECT_EQ(e.index, handedOver->size() - 1);
        });
}

} // namespace

// The one pass gives the map entries as mapEntries does and hands over each entry as libzip reads
// it, for every cut and many damaged bytes of archives libzip wrote itself (with real data).
TEST(ZipDirectory, OnePassHandsOverEveryEntryAsLibzipReadsIt) {
    const GameFolder game;
    // Real contents, from empty to 70000 bytes, give the entries differing sizes and checksums, so
    // a mixed-up field cannot pass unnoticed.
    const QString written =
        game.writeFilledArchive("filled.pk3", {{"maps/a.bsp", QByteArray(3000, 'a')},
                                               {"levelshots/a.tga", "not much"},
                                               {"scripts/a.arena", QByteArray()},
                                               {"Maps/B.BSP", QByteArray(70000, 'b')}});
    const QByteArray filled = fileBytes(written);
    int handedOver = 0;
    auto check = [&](const QByteArray& bytes, const std::string& what) {
        std::vector<LibzipEntry> entries;
        const std::optional<ZipDirectory::Walk> walked = walkOf(bytes, &entries);
        // A refused walk is treated like a walk without map names: either way quickEntries has to
        // come back empty too.
        EXPECT_EQ(walked ? walked->mapEntries : std::nullopt, quickEntries(bytes)) << what;
        if (!walked || !walked->mapEntries)
            return;
        ++handedOver;
        const std::optional<std::vector<LibzipEntry>> libzip = libzipEntriesOf(game, bytes);
        ASSERT_TRUE(libzip) << what << ": listed, but libzip refuses it";
        EXPECT_EQ(entries, *libzip) << what;
    };
    check(filled, "as written");
    // Only cuts within the last 400 bytes are tried. The uncut archive was checked just before, so
    // the bound is exclusive here.
    for (qsizetype length = filled.size() - 400; length < filled.size(); ++length)
        check(filled.first(length), "cut to " + std::to_string(length));
    const qsizetype directory = filled.indexOf("PK\x01\x02");
    for (qsizetype at = directory; at < filled.size(); ++at)
        for (char value : {'\x00', '\x08', '\xFF'}) {
            QByteArray bytes = filled;
            bytes[at] = value;
            check(bytes, "byte " + std::to_string(at) + " set to " + std::to_string(int(value)));
        }
    // More than one, because the undamaged archive alone accounts for one; at least one cut or
    // damaged variant must have been compared too.
    EXPECT_GT(handedOver, 1);
}

// An archive whose map names this reader leaves to libzip still has its stored names read, as
// the game compares them; one whose directory it is not sure of has nothing read.
TEST(ZipDirectory, OnePassReadsTheStoredNamesOfArchivesWhoseMapsAreLeftToLibzip) {
    const QByteArray stored("maps/\x81.bsp");
    const QByteArray unicode =
        zipBytes({{"levelshots/a.tga"},
                  {stored, 0, unicodePathField(stored, QStringLiteral("maps/ü.bsp"))}});
    std::vector<LibzipEntry> entries;
    const std::optional<ZipDirectory::Walk> walked = walkOf(unicode, &entries);
    // The outer optional must hold a value while the inner one is empty, which is the state this
    // test is about.
    ASSERT_TRUE(walked);
    EXPECT_FALSE(walked->mapEntries);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "levelshots/a.tga");
    EXPECT_EQ(entries[1].name, stored);

    const QByteArray good = zipBytes({{"maps/a.bsp"}});
    // The walk appends to the list, so entries of the previous archive have to go first.
    entries.clear();
    EXPECT_FALSE(walkOf(withField(good, good.indexOf("PK\x01\x02") + 28, 900, 2), &entries));
}

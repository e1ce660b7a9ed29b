/*
 * Checks how a cvar catalogue is read from an INI file: which entries are accepted, how their
 * numbers become thousandths, and what is reported about those left out. In the file, [cvars]
 * holds a count and numbered slots naming cvars, and a section per cvar holds its min, max, inc
 * and description. entriesOf collects what readEntries passes to its callback, and namesOf reduces
 * that to names where just the selection matters. Numbers are parsed by the format passed with the
 * call, so it has to agree with the file's text.
 */
#include "tuning/CvarCatalogue.h"

#include "base/Error.h"
#include "files/TextFile.h"
#include "support/GameFolder.h"

#include <QFile>
#include <QList>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace {

// The decimal separator comes first, then the group separator.
const ValueTextFormat commaAndSpace{QStringLiteral(","), QStringLiteral(" ")};
const ValueTextFormat pointAndComma{QStringLiteral("."), QStringLiteral(",")};

// A catalogue section of "min", "max" and "inc", any of them left out when null.
QByteArray cvarSection(const char* name, const char* min, const char* max, const char* inc) {
    // An empty string still writes its key, as min= with no value, which is a different case from
    // a missing key.
    QByteArray text = QByteArray("[") + name + "]\r\n";
    if (min)
        text += QByteArray("min=") + min + "\r\n";
    if (max)
        text += QByteArray("max=") + max + "\r\n";
    if (inc)
        text += QByteArray("inc=") + inc + "\r\n";
    return text;
}

QList<CatalogueEntry> entriesOf(const CvarCatalogue& catalogue,
                                const ValueTextFormat& format = commaAndSpace) {
    QList<CatalogueEntry> entries;
    catalogue.readEntries(format, [&](const CatalogueEntry& e) { entries.append(e); });
    return entries;
}

QStringList namesOf(const QList<CatalogueEntry>& entries) {
    QStringList names;
    for (const CatalogueEntry& e : entries)
        names.append(e.name);
    return names;
}

// beta is written with decimal commas, so it needs commaAndSpace, the default format of entriesOf.
const QByteArray threeCvars = cvarSection("alpha", "0", "1", "1") +
                              cvarSection("beta", "-1,5", "2", "0,5") +
                              cvarSection("gamma", "10", "20", "5");

TEST(CvarCatalogue, CountsOnlyADecimalCountAndNeverBeyondTheSlotsWritten) {
    struct Case {
        const char* name;
        QByteArray cvars;
        QStringList expected;
    };
    const QByteArray slotKeys = "cvar0=alpha\r\ncvar1=beta\r\n";
    // A count above the slots present adds nothing: count=5 with cvar0 and cvar1 gives two names.
    // Missing slots do not end the reading, so count=4 with cvar0 and cvar3 gives both. With
    // count=2147483647, a reader that tried each slot number in turn would have over two billion
    // lookups to make. The pair beta and BETA shows that a name finds its section whatever its
    // case.
    const Case cases[] = {
        {"count missing", slotKeys, {}},
        {"count zero", "count=0\r\n" + slotKeys, {}},
        {"count negative", "count=-2\r\n" + slotKeys, {}},
        {"count not a number", "count=two\r\n" + slotKeys, {}},
        {"count with trailing letters", "count=2x\r\n" + slotKeys, {}},
        {"count below the slotKeys", "count=1\r\n" + slotKeys, {"alpha"}},
        {"count beyond the slotKeys", "count=5\r\n" + slotKeys, {"alpha", "beta"}},
        {"count far beyond the slotKeys", "count=2147483647\r\n" + slotKeys, {"alpha", "beta"}},
        {"count beyond the integers",
         "count=99999999999999999999\r\n" + slotKeys,
         {"alpha", "beta"}},
        {"slotKeys out of order",
         "count=3\r\ncvar2=gamma\r\ncvar0=beta\r\ncvar1=alpha\r\n",
         {"beta", "alpha", "gamma"}},
        {"a missing slot leaves no gap",
         "count=3\r\ncvar0=gamma\r\ncvar2=alpha\r\n",
         {"gamma", "alpha"}},
        {"slots after missing ones are read",
         "count=4\r\ncvar0=alpha\r\ncvar3=gamma\r\n",
         {"alpha", "gamma"}},
        {"slots after missing ones under a huge count",
         "count=2147483647\r\ncvar5=beta\r\ncvar900=gamma\r\n",
         {"beta", "gamma"}},
        {"leading zeros are other keys", "count=2\r\ncvar00=alpha\r\ncvar1=beta\r\n", {"beta"}},
        {"a repeated name makes its own row",
         "count=2\r\ncvar0=beta\r\ncvar1=BETA\r\n",
         {"beta", "BETA"}},
    };
    for (const Case& c : cases) {
        GameFolder game;
        const CvarCatalogue catalogue(
            game.write(CvarCatalogueFileName, "[cvars]\r\n" + c.cvars + threeCvars));
        EXPECT_EQ(namesOf(entriesOf(catalogue)), c.expected) << c.name;
    }
}

TEST(CvarCatalogue, SkipsEveryKindOfInvalidEntry) {
    struct Case {
        const char* name;
        const char* min;
        const char* max;
        const char* inc;
        bool valid;
    };
    // An entry is valid when inc is above zero and max - min is at least inc, with digits past the
    // thousandths cut off. A step of 0,0009 is therefore 0 and refused. A minimum of 0,0009 also
    // counts as 0, leaving 1000 - 0 = 1000, exactly one step of 1000; rounded to 1 it would leave
    // 999 and fail.
    const Case cases[] = {
        {"the range equals one step", "0", "1", "1", true},
        {"a range below one step", "0", "1", "1,5", false},
        {"min equal to max", "3", "3", "0,001", false},
        {"min above max", "2", "1", "0,5", false},
        {"max missing", "0", nullptr, "1", false},
        {"min missing", nullptr, "1", "1", false},
        {"inc missing", "0", "1", nullptr, false},
        {"inc zero", "0", "1", "0", false},
        {"inc negative", "0", "1", "-1", false},
        {"inc below a thousandth truncates to zero", "0", "1", "0,0009", false},
        {"an empty number", "", "1", "1", false},
        {"an unreadable number", "0", "ten", "1", false},
        {"a group separator", "0", "1 000", "1", false},
        {"the other decimal separator", "0", "1.5", "1", false},
        {"negative bounds", "-10", "-5", "2,5", true},
        {"a truncated minimum leaves a range of one step", "0,0009", "1", "1", true},
    };
    for (const Case& c : cases) {
        GameFolder game;
        // cvar1 is an empty slot between alpha and the entry under test, so the valid cases also
        // show that an empty name gives no row and does not end the reading.
        const CvarCatalogue catalogue(game.write(
            CvarCatalogueFileName, "[cvars]\r\ncount=3\r\ncvar0=alpha\r\ncvar1=\r\ncvar2=test\r\n" +
                                       threeCvars + cvarSection("test", c.min, c.max, c.inc)));
        const QStringList expected = c.valid ? QStringList{"alpha", "test"} : QStringList{"alpha"};
        EXPECT_EQ(namesOf(entriesOf(catalogue)), expected) << c.name;
    }
}

TEST(CvarCatalogue, EntriesHoldTheirNumbersInThousandths) {
    GameFolder game;
    // The maximum of fine is stored in quotes, which are not part of the number: it reads as 2500.
    const CvarCatalogue catalogue(
        game.write(CvarCatalogueFileName,
                   "[cvars]\r\ncount=3\r\ncvar0=beta\r\ncvar1=gamma\r\ncvar2=fine\r\n" +
                       threeCvars + cvarSection("fine", "0,0015", "\"2,5\"", "0,0025")));
    const QList<CatalogueEntry> entries = entriesOf(catalogue);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ((std::tuple(entries[0].minimum, entries[0].maximum, entries[0].step)),
              std::tuple(-1500, 2000, 500));
    EXPECT_EQ((std::tuple(entries[1].minimum, entries[1].maximum, entries[1].step)),
              std::tuple(10000, 20000, 5000));
    // More than three decimals round half away from zero.
    EXPECT_EQ((std::tuple(entries[2].minimum, entries[2].maximum, entries[2].step)),
              std::tuple(2, 2500, 3));
}

TEST(CvarCatalogue, AnEntryWithANumberThousandthsCannotHoldIsLeftOutByNameAndTheRestRead) {
    constexpr Thousandths lowest = std::numeric_limits<Thousandths>::min();
    constexpr Thousandths highest = std::numeric_limits<Thousandths>::max();
    struct Case {
        const char* min;
        const char* max;
        const char* inc;
        // The numbers refused, or none when the entry is read with these numbers.
        QStringList refused;
        // Compared only when nothing is refused; the other cases leave it at its default.
        std::tuple<Thousandths, Thousandths, Thousandths> read{};
    };
    // The cases sit on both sides of the limits. 2147483,6474 rounds down to the highest value,
    // 2147483647, while 2147483,6475 rounds up to 2147483648 and is refused. The lowest value lies
    // one further from zero, so 2147483,648 is read with a minus sign and refused without. 1e3
    // would fit as 1000000 but is refused for its exponent.
    const Case cases[] = {
        {"0", "2147483,647", "1", {}, {0, highest, 1000}},
        {"0", "2147483,6474", "1", {}, {0, highest, 1000}},
        {"0", "2147483,6475", "1", {"max=2147483,6475"}},
        {"0", "2147483,648", "1", {"max=2147483,648"}},
        {"0", "3000000", "1", {"max=3000000"}},
        {"0", "1e300", "1", {"max=1e300"}},
        {"0", "1e3", "1", {"max=1e3"}},
        {"-2147483,648", "0", "1", {}, {lowest, 0, 1000}},
        {"-2147483,6484", "0", "1", {}, {lowest, 0, 1000}},
        {"-2147483,649", "0", "1", {"min=-2147483,649"}},
        {"-1", "2147483,647", "2147483,648", {"inc=2147483,648"}},
        {"-1e300", "1e300", "1", {"min=-1e300", "max=1e300"}},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.min) + " " + c.max + " " + c.inc;
        GameFolder game;
        // The entry under test stands between alpha and gamma, so gamma in the result proves that
        // reading went on after a refusal.
        const CvarCatalogue catalogue(
            game.write(CvarCatalogueFileName,
                       "[cvars]\r\ncount=3\r\ncvar0=alpha\r\ncvar1=test\r\ncvar2=gamma\r\n" +
                           threeCvars + cvarSection("test", c.min, c.max, c.inc)));
        QList<CatalogueEntry> entries;
        const QList<RefusedEntry> refused = catalogue.readEntries(
            commaAndSpace, [&](const CatalogueEntry& e) { entries.append(e); });
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(refused.isEmpty()) << label;
            ASSERT_EQ(namesOf(entries), QStringList({"alpha", "test", "gamma"})) << label;
            EXPECT_EQ(std::tuple(entries[1].minimum, entries[1].maximum, entries[1].step), c.read)
                << label;
        } else {
            EXPECT_EQ(refused, QList<RefusedEntry>({{"test", c.refused}})) << label;
            EXPECT_EQ(namesOf(entries), QStringList({"alpha", "gamma"})) << label;
        }
    }
}

TEST(CvarCatalogue, TheReportOfEntriesLeftOutNamesEachWithItsNumbersAndTheRange) {
    const QString report = refusedEntriesReport(
        {{"big", {"max=3000000"}}, {"both", {"min=-1e300", "max=1e300"}}}, commaAndSpace);
    EXPECT_EQ(report, "These cvars of cvarlist.ini are left out: the page holds numbers from "
                      "-2 147 483,648 to 2 147 483,647, written in digits without an exponent.\n"
                      "big: max=3000000\n"
                      "both: min=-1e300, max=1e300");
}

TEST(CvarCatalogue, AFilePastTheLimitIsToldBySize) {
    GameFolder game;
    const QString path = game.write(CvarCatalogueFileName, "[cvars]\r\ncount=0\r\n");
    EXPECT_EQ(CvarCatalogue(path).sizePastTheLimit(), std::nullopt);
    // One byte past the limit is the smallest size that has to be reported.
    ASSERT_TRUE(QFile::resize(path, TextFile::defaultLimit + 1));
    EXPECT_EQ(CvarCatalogue(path).sizePastTheLimit(), TextFile::defaultLimit + 1);
}

TEST(CvarCatalogue, ReadsNumbersInTheUsersFormat) {
    GameFolder game;
    const CvarCatalogue catalogue(
        game.write(CvarCatalogueFileName, "[cvars]\r\ncount=1\r\ncvar0=point\r\n" +
                                              cvarSection("point", "-0.5", "1.25", ".25")));
    // The same file is read with two formats, as the format belongs to the call and not to the
    // catalogue. Under commaAndSpace the point is no decimal separator, so the entry drops out
    // instead of being misread.
    const QList<CatalogueEntry> entries = entriesOf(catalogue, pointAndComma);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ((std::tuple(entries[0].minimum, entries[0].maximum, entries[0].step)),
              std::tuple(-500, 1250, 250));
    EXPECT_TRUE(entriesOf(catalogue, commaAndSpace).isEmpty());
}

TEST(CvarCatalogue, FloatReaderTakesSignsDecimalsAndExponentsOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A digit is needed on one side of the separator: "3," and "+,25" are read, "," is not. An
    // exponent needs digits too. A value too large for a double, 1e999, gives none, while one too
    // small, 1e-999, gives 0.
    const Case cases[] = {
        {"0,5", 0.5},         {"-2", -2.0},           {"+,25", 0.25},
        {"3,", 3.0},          {"1,5e3", 1500.0},      {"25E-1", 2.5},
        {"1e+2", 100.0},      {"", std::nullopt},     {"-", std::nullopt},
        {",", std::nullopt},  {"1e", std::nullopt},   {"1,2,3", std::nullopt},
        {" 1", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt},
        {"1e-999", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readCatalogueFloat(QString::fromLatin1(c.text), commaAndSpace), c.value)
            << c.text;
}

TEST(CvarCatalogue, DescriptionsBreakAtBackslashN) {
    struct Case {
        const char* stored; // null: no description key
        QStringList lines;
    };
    // The stored text holds a backslash followed by n, two characters, not a newline. A backslash
    // does not escape another: in the fifth case the first one stays and the second forms the
    // break with n, giving "a \" and " b". A break at the end leaves an empty last line.
    const Case cases[] = {
        {"Field of view", {"Field of view"}},
        {"Field of view\\nin degrees", {"Field of view", "in degrees"}},
        {"ends with a break\\n", {"ends with a break", ""}},
        {"\\n\\n", {"", "", ""}},
        {"a \\\\n b", {"a \\", " b"}},
        {"a \\ n b", {"a \\ n b"}},
        {"", {""}},
        {nullptr, {"not found"}},
    };
    for (const Case& c : cases) {
        GameFolder game;
        QByteArray section = "[fov]\r\n";
        if (c.stored)
            section += QByteArray("description=") + c.stored + "\r\n";
        const CvarCatalogue catalogue(game.write(CvarCatalogueFileName, section));
        EXPECT_EQ(catalogue.description("FOV"), c.lines) << (c.stored ? c.stored : "(none)");
    }
    GameFolder game;
    EXPECT_EQ(CvarCatalogue(game.pathOf(CvarCatalogueFileName)).description("fov"),
              QStringList{"not found"});
}

TEST(CvarCatalogue, LooksUpBoundsAndStepAnewWithZeroForMissingOnes) {
    GameFolder game;
    const QString path =
        game.write(CvarCatalogueFileName, cvarSection("fov", "-1,5", "2 000", nullptr));
    const CvarCatalogue catalogue(path);
    // Unlike readEntries, these lookups accept group separators: "2 000" gives 2000000, while "1
    // 000" drops an entry in the test of invalid ones.
    EXPECT_EQ(catalogue.minimum("Fov", commaAndSpace), -1500);
    EXPECT_EQ(catalogue.maximum("Fov", commaAndSpace), 2000000);
    EXPECT_EQ(catalogue.step("Fov", commaAndSpace), 0);
    EXPECT_EQ(catalogue.minimum("other", commaAndSpace), 0);

    // The same object is asked again after the file is overwritten, so a value kept from the first
    // read would fail here. The bad minimum makes minimum throw but leaves the step of the same
    // section readable.
    game.write(CvarCatalogueFileName, cvarSection("fov", "1e2", "1", "1"));
    EXPECT_THROW(catalogue.minimum("fov", commaAndSpace), Error) << "the changed file is read";
    EXPECT_EQ(catalogue.step("fov", commaAndSpace), 1000);
}

TEST(CvarCatalogue, ExistsOnlyAsAFile) {
    GameFolder game;
    EXPECT_FALSE(CvarCatalogue(game.pathOf(CvarCatalogueFileName)).exists());
    // A folder of the right name does not count, while an empty file does.
    EXPECT_FALSE(CvarCatalogue(game.makeFolder(CvarCatalogueFileName)).exists());
    EXPECT_TRUE(CvarCatalogue(game.write("sub/" + CvarCatalogueFileName, {})).exists());
}

} // namespace

/*
 * Checks the conversions between whole thousandths, the text shown to the user and the text
 * written to a config. Most tests are tables run against two fixed formats, one with a decimal
 * comma and one with a decimal point, so that a separator's meaning is seen to depend on the
 * format. ThousandthsToText and TextToThousandths are also run as a round trip, and against the
 * numbers QLocale writes. TextToThousandths reports bad text by throwing Error, while
 * readThousandths returns an empty optional, and the reading tests hold the two to the same
 * verdict.
 */
#include "tuning/Thousandths.h"

#include "base/Error.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The decimal separator comes first, the group separator second.
const ValueTextFormat commaAndSpace{QStringLiteral(","), QStringLiteral(" ")};
const ValueTextFormat pointAndComma{QStringLiteral("."), QStringLiteral(",")};

constexpr Thousandths lowest = std::numeric_limits<Thousandths>::min();
constexpr Thousandths highest = std::numeric_limits<Thousandths>::max();

// The message TextToThousandths throws, or "" when it reads the text.
QString refusal(const QString& text, const ValueTextFormat& format) {
    try {
        TextToThousandths(text, format);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

TEST(Thousandths, DisplaysAndConfigTextsInBothFormats) {
    struct Case {
        Thousandths value;
        const char* commaText;
        const char* pointText;
        const char* config;
    };
    // The config text is made from the displayed text, not from the value: "1 234,500" loses its
    // group separator, gets a point and drops its trailing zeros to become "1234.5". Values
    // between -1000 and 0 need their sign written separately, since their whole part is 0. The
    // magnitude of lowest, 2147483648, does not fit in Thousandths, so negating it in that type
    // would overflow.
    const Case cases[] = {
        {0, "0,000", "0.000", "0"},
        {500, "0,500", "0.500", "0.5"},
        {-250, "-0,250", "-0.250", "-0.25"},
        {-500, "-0,500", "-0.500", "-0.5"},
        {-1, "-0,001", "-0.001", "-0.001"},
        {1000, "1,000", "1.000", "1"},
        {12340, "12,340", "12.340", "12.34"},
        {100000, "100,000", "100.000", "100"},
        {200000, "200,000", "200.000", "200"},
        {999999, "999,999", "999.999", "999.999"},
        {1234500, "1 234,500", "1,234.500", "1234.5"},
        {-1234500, "-1 234,500", "-1,234.500", "-1234.5"},
        {1000000000, "1 000 000,000", "1,000,000.000", "1000000"},
        {highest, "2 147 483,647", "2,147,483.647", "2147483.647"},
        {lowest, "-2 147 483,648", "-2,147,483.648", "-2147483.648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThousandthsToText(c.value, commaAndSpace), c.commaText) << c.value;
        EXPECT_EQ(ThousandthsToText(c.value, pointAndComma), c.pointText) << c.value;
        EXPECT_EQ(DisplayToConfigText(c.commaText, commaAndSpace), c.config) << c.commaText;
        EXPECT_EQ(DisplayToConfigText(c.pointText, pointAndComma), c.config) << c.pointText;
    }
}

TEST(Thousandths, ConfigTextKeepsIntegerZerosAndDropsOnlyDecimalOnes) {
    struct Case {
        const char* display;
        const char* config;
    };
    // Trailing zeros may go only after a decimal separator: "1,00" becomes "1", but "100" stays,
    // as cutting it would change the value. A separator left with no decimals goes too, so "0,"
    // gives "0". The sign of "-0,000" is kept, and empty text stays empty.
    const Case cases[] = {
        {"1,00", "1"},     {"0,50", "0.5"}, {"10", "10"}, {"100", "100"},
        {"1 000", "1000"}, {"0,", "0"},     {"", ""},     {"-0,000", "-0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayToConfigText(c.display, commaAndSpace), c.config) << c.display;
}

TEST(Thousandths, EveryDisplayedTextReadsBackToItsValue) {
    // The last two formats group with a narrow no-break space and a right single quotation mark,
    // so separators outside ASCII make the round trip as well.
    const ValueTextFormat formats[] = {
        commaAndSpace,
        pointAndComma,
        {QStringLiteral(","), QStringLiteral(u"\u202F")},
        {QStringLiteral("."), QStringLiteral(u"\u2019")},
    };
    // These values sit at the ends of the type and on both sides of the points where the sign, the
    // whole part or the number of groups changes.
    const Thousandths spread[] = {lowest,  lowest + 1, -1000000001, -1234500, -1000, -999,
                                  -1,      0,          1,           999,      1000,  1001,
                                  1234567, 999999999,  highest - 1, highest};
    // The inner sweep counts in qint64 because a Thousandths counter could not pass highest to end
    // the loop. It asserts, so the first mismatch stops the test instead of printing thousands of
    // failures.
    for (const ValueTextFormat& format : formats) {
        for (Thousandths value : spread)
            EXPECT_EQ(TextToThousandths(ThousandthsToText(value, format), format), value)
                << ThousandthsToText(value, format).toStdString();
        // Every 104,729th value over the whole range, so each digit position and group boundary
        // is crossed many times.
        for (qint64 value = lowest; value <= highest; value += 104729)
            ASSERT_EQ(TextToThousandths(ThousandthsToText(Thousandths(value), format), format),
                      value);
    }
}

TEST(Thousandths, ReadsCatalogueAndDisplayTexts) {
    // An empty optional in the table means that the text must be refused. It differs from an
    // expected 0, which "" and "-" give.
    const std::optional<Thousandths> refused;
    struct Case {
        const char* text;
        std::optional<Thousandths> comma; // with "," as decimal separator and " " for groups
        std::optional<Thousandths> point; // with "." and ","
    };
    // Group separators are dropped wherever they stand, without checking the grouping: with ","
    // for groups, "0,5" is read as 05 and gives 5000. A separator foreign to the format is not
    // skipped, so "0.5" is refused under the comma format, and so is the space in "1 234,5" under
    // the point format.
    const Case cases[] = {
        {"", 0, 0},
        {"0,5", 500, 5000},
        {"12", 12000, 12000},
        {"-1,25", -1250, -125000},
        {",5", 500, 5000},
        {"5,", 5000, 5000},
        {"0.5", refused, 500},
        {"+3", 3000, 3000},
        {"-", 0, 0},
        {"1 234,5", 1234500, refused},
        {"007", 7000, 7000},
    };
    for (const Case& c : cases) {
        // Tests whether a value is present, not whether it is nonzero, so an expected 0 is still
        // compared.
        if (c.comma)
            EXPECT_EQ(TextToThousandths(c.text, commaAndSpace), *c.comma) << c.text;
        else
            EXPECT_FALSE(refusal(c.text, commaAndSpace).isEmpty()) << c.text;
        if (c.point)
            EXPECT_EQ(TextToThousandths(c.text, pointAndComma), *c.point) << c.text;
        else
            EXPECT_FALSE(refusal(c.text, pointAndComma).isEmpty())
                << c.text; // The reader that refuses without throwing agrees.
        EXPECT_EQ(readThousandths(c.text, commaAndSpace), c.comma) << c.text;
        EXPECT_EQ(readThousandths(c.text, pointAndComma), c.point) << c.text;
    }
}

TEST(Thousandths, DecimalsPastTheThirdRoundHalfAwayFromZero) {
    struct Case {
        const char* text;
        Thousandths value;
    };
    // Rounding happens once, on the decimals as written: "0,0014999" gives 1, whereas rounding
    // digit by digit from the right would first make 0,0015 and then 2. The carry can reach the
    // whole part, as in "1,9995", which gives 2000. The range applies after rounding, so
    // "2147483,6474" still fits as highest.
    const Case cases[] = {
        {"0,0015", 2},
        {"-0,0015", -2},
        {"0,0014999", 1},
        {"-0,0014999", -1},
        {"0,0005", 1},
        {"0,0004", 0},
        {"1,9995", 2000},
        {"-1,9995", -2000},
        {"0,12345678", 123},
        {"2147483,6474", highest},
        {"-2147483,6484", lowest},
        {"0,000999", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToThousandths(c.text, commaAndSpace), c.value) << c.text;
        EXPECT_EQ(readThousandths(c.text, commaAndSpace), c.value) << c.text;
    }
}

TEST(Thousandths, RefusesWhatIsNoIntegerNamingTheTextAsRead) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The message quotes the text as it stands once the first decimal separator is removed and the
    // decimals are filled up to three: "abc" becomes abc000, while "1,5e3" already has three
    // characters after the comma and becomes 15e3. "2147483,6475" would round to 2147483648, one
    // past highest, and is quoted with its four decimals. The last literal is split because a hex
    // escape would otherwise take in the zeros that follow it.
    const Case cases[] = {
        {"1,2,3", "''12,3'' is not a valid integer value"},
        {"abc", "''abc000'' is not a valid integer value"},
        {"1e3", "''1e3000'' is not a valid integer value"},
        {"1,5e3", "''15e3'' is not a valid integer value"},
        {"0x10", "''0x10000'' is not a valid integer value"},
        {"--1", "''--1000'' is not a valid integer value"},
        {"+-1", "''+-1000'' is not a valid integer value"},
        {"1,2a45", "''12a45'' is not a valid integer value"},
        {"2147483,648", "''2147483648'' is not a valid integer value"},
        {"-2147483,649", "''-2147483649'' is not a valid integer value"},
        {"2147483,6475", "''21474836475'' is not a valid integer value"},
        {"99999999999999999999999999",
         "''99999999999999999999999999000'' is not a valid integer value"},
        {"\xD9\xA3", "''\xD9\xA3"
                     "000'' is not a valid integer value"}, // ARABIC-INDIC THREE
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(QString::fromUtf8(c.text), commaAndSpace), QString::fromUtf8(c.message))
            << c.text;
        EXPECT_EQ(readThousandths(QString::fromUtf8(c.text), commaAndSpace), std::nullopt)
            << c.text;
    }
}

TEST(Thousandths, FormatsOfTheSameSeparatorsAsTheLocaleWritesNumbers) {
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "de_CH", "ru_RU"};
    for (const char* name : locales) {
        // The expected text comes from QLocale itself, so the test does not depend on which
        // separators the installed locale data holds.
        const QLocale locale(QString::fromLatin1(name));
        const ValueTextFormat format = ValueTextFormat::of(locale);
        // The first two numbers need no group separator, the other two need one.
        for (double number : {0.5, 12.34, 1234.5, 987654.321}) {
            const QString shown = locale.toString(number, 'f', 3);
            EXPECT_EQ(ThousandthsToText(Thousandths(qRound64(number * 1000)), format), shown)
                << name;
            // The product is rounded, not truncated, because a decimal such as 12.34 has no exact
            // double and its product may fall just below the whole number.
            EXPECT_EQ(TextToThousandths(shown, format), qRound64(number * 1000)) << name;
        }
    }
}

} // namespace

#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// A decimal number held exactly as written, so that a config value rounds to thousandths by its
// decimal digits (0.0005 is a true half) and can be shown even when it is far beyond Thousandths.
struct DecimalNumber {
    // Beyond this no float reader of the game's platform reads a number either (the largest double
    // has 309 integer digits); it also bounds the text a shown value can take.
    static constexpr qint64 maxIntegerDigits = 309;

    bool negative = false;
    // The significant digits without leading or trailing zeros; empty for zero.
    QString digits;
    // The value is 0.<digits> times ten to this power.
    qint64 pointPosition = 0;

    // An optional sign, digits with at most one decimal point among them (at least one digit in
    // all) and an optional exponent: "e" or "E", an optional sign and digits. Nothing else, not
    // even blanks. Refuses a number of more than maxIntegerDigits integer digits.
    static std::optional<DecimalNumber> read(QStringView text, QStringView decimalPoint);

    // The magnitude in thousandths, the fourth decimal and beyond rounding half away from zero, as
    // decimal digits ("0" for zero).
    QString roundedThousandths() const;
    // The nearest double, or nothing beyond the double range; tiny numbers give 0.
    std::optional<double> toDouble() const;
};

/*
 * Converts between displayed text and fixed-point thousandths by moving digits about as text.
 * Reading strips the group separators, takes the decimal separator out and pads to three decimals,
 * which leaves a plain integer for readInteger to check and round; both readers share this path
 * and differ only in how they report a failure. Writing goes through thousandthsDigitsToText,
 * which works on a digit string and so has no range of its own. The config text is made by editing
 * the displayed text, without reading it as a number.
 */
#include "tuning/Thousandths.h"

#include "base/Characters.h"
#include "base/Error.h"

#include <limits>
#include <optional>

namespace {

// True for an empty text, which readInteger needs for an empty tail; it tests the head for
// emptiness itself.
bool allDigits(QStringView text) {
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// A sign and digits, then optional further digits that only round the last one. The magnitude is
// capped just past the range, so no number of digits can overflow.
std::optional<Thousandths> readInteger(QStringView text, qsizetype roundedOffDigits) {
    // roundedOffDigits must not exceed the text's length; digitsOf takes it from that length.
    QStringView head = text.chopped(roundedOffDigits);
    const QStringView tail = text.last(roundedOffDigits);
    bool negative = false;
    if (!head.isEmpty() && (head.front() == u'-' || head.front() == u'+')) {
        negative = head.front() == u'-';
        head = head.sliced(1);
    }
    if (head.isEmpty() || !allDigits(head) || !allDigits(tail))
        return std::nullopt;
    // The 2 puts the cap outside the range on both sides: the lowest value has a magnitude one
    // above the maximum, so a cap of maximum + 1 would pass as a valid negative number.
    constexpr qint64 beyondRange = qint64(std::numeric_limits<Thousandths>::max()) + 2;
    qint64 magnitude = 0;
    for (QChar c : head)
        magnitude = std::min(beyondRange, magnitude * 10 + (c.unicode() - u'0'));
    // The first digit cut off decides alone, and it acts on the magnitude, so negative halves also
    // round away from zero.
    if (!tail.isEmpty() && tail.front() >= u'5')
        magnitude = std::min(beyondRange, magnitude + 1);
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<Thousandths>::min() ||
        value > std::numeric_limits<Thousandths>::max())
        return std::nullopt;
    return Thousandths(value);
}

QString withoutGroupSeparators(const QString& text, const ValueTextFormat& format) {
    QString result = text;
    if (!format.groupSeparator.isEmpty())
        result.remove(format.groupSeparator);
    return result;
}

qsizetype firstDecimalSeparator(const QString& text, const ValueTextFormat& format) {
    // indexOf finds an empty string at position 0, which would turn every digit into a decimal.
    return format.decimalSeparator.isEmpty() ? -1 : text.indexOf(format.decimalSeparator);
}

} // namespace

QString thousandthsDigitsToText(bool negative, QStringView digits, const ValueTextFormat& format) {
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    // Four digits leave at least one before the separator: 1 becomes "0001" and is shown as 0, the
    // separator and 001.
    const QString padded =
        QString(std::max<qsizetype>(0, 4 - digits.size()), u'0') + digits.toString();
    const QStringView integer = QStringView(padded).chopped(3);
    QString text;
    if (negative && padded != QStringLiteral("0000"))
        text += u'-';
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: in "1234" before the 2,
        // with three to go.
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += format.groupSeparator;
        text += integer[i];
    }
    text += format.decimalSeparator;
    text += QStringView(padded).last(3);
    return text;
}

QString ThousandthsToText(Thousandths value, const ValueTextFormat& format) {
    // Widened first: the magnitude of the lowest value does not fit 32 bits.
    const qint64 wide = value;
    return thousandthsDigitsToText(wide < 0, QString::number(wide < 0 ? -wide : wide), format);
}

namespace {

// The text TextToThousandths reads, with the separator taken out and the zeros added, and how
// many of its last digits only round the others.
struct Digits {
    QString number;
    qsizetype roundedOffDigits = 0;
};

Digits digitsOf(const QString& text, const ValueTextFormat& format) {
    // The group separators go first, because the position found below counts decimals only in a
    // text without them.
    Digits digits{withoutGroupSeparators(text, format)};
    QString& number = digits.number;
    const qsizetype separator = firstDecimalSeparator(number, format);
    if (separator >= 0) {
        number.remove(separator, format.decimalSeparator.size());
        // With the separator gone, the rest from its place on are decimals: "1,5" leaves "15" with
        // one and grows to "1500", while "0,0015" leaves "00015" with four, the last of them only
        // for rounding.
        const qsizetype decimals = number.size() - separator;
        if (decimals < 3)
            number.append(QString(3 - decimals, u'0'));
        else
            digits.roundedOffDigits = decimals - 3;
    } else {
        number.append(QStringLiteral("000"));
    }
    return digits;
}

} // namespace

std::optional<Thousandths> readThousandths(const QString& text, const ValueTextFormat& format) {
    const Digits digits = digitsOf(text, format);
    return readInteger(digits.number, digits.roundedOffDigits);
}

Thousandths TextToThousandths(const QString& text, const ValueTextFormat& format) {
    const Digits digits = digitsOf(text, format);
    if (const std::optional<Thousandths> value =
            readInteger(digits.number, digits.roundedOffDigits))
        return *value;
    throw Error(QStringLiteral("''%1'' is not a valid integer value").arg(digits.number));
}

QString DisplayToConfigText(const QString& text, const ValueTextFormat& format) {
    // Grouping is removed before the point is written; in a locale that groups with "." the other
    // order would delete the new decimal point.
    QString result = withoutGroupSeparators(text, format);
    const qsizetype separator = firstDecimalSeparator(result, format);
    if (separator >= 0)
        result.replace(separator, format.decimalSeparator.size(), u'.');
    // Without a point the zeros at the end belong to the integer, and "100" must stay "100".
    if (!result.contains(u'.'))
        return result;
    while (result.endsWith(u'0'))
        result.chop(1);
    if (result.endsWith(u'.'))
        result.chop(1);
    return result;
}

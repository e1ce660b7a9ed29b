/*
 * Parses a written number into a sign, its significant digits and a power of ten, using no
 * floating point, and then turns that form into thousandths or into a double. read() checks the
 * syntax once; both conversions rely on the form it leaves, with the outer zeros cut off and no
 * digits at all for zero. Rounding looks at decimal characters, so a written half is still exactly
 * a half when it is rounded.
 */
#include "tuning/DecimalNumber.h"

#include "base/Characters.h"

#include <QByteArray>
#include <algorithm>

namespace {

qsizetype skipDigits(QStringView text, qsizetype at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// Adds one to a string of decimal digits.
void increment(QString& digits) {
    // The carry runs from the right: "129" gives "130". Only nines let the loop run out, when
    // "999" has become "000" and still needs the 1 in front.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = u'0';
    }
    digits.prepend(u'1');
}

} // namespace

std::optional<DecimalNumber> DecimalNumber::read(QStringView text, QStringView decimalPoint) {
    DecimalNumber number;
    qsizetype at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        number.negative = text[at++] == u'-';
    const qsizetype integerStart = at;
    at = skipDigits(text, at);
    const QStringView integer = text.sliced(integerStart, at - integerStart);
    QStringView fraction;
    if (!decimalPoint.isEmpty() && text.sliced(at).startsWith(decimalPoint)) {
        at += decimalPoint.size();
        const qsizetype fractionStart = at;
        at = skipDigits(text, at);
        fraction = text.sliced(fractionStart, at - fractionStart);
    }
    if (integer.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Saturated far beyond any number that passes the digit limit, so it cannot overflow.
    constexpr qint64 exponentLimit = 1'000'000'000;
    qint64 exponent = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
            negativeExponent = text[at++] == u'-';
        const qsizetype exponentStart = at;
        at = skipDigits(text, at);
        if (at == exponentStart)
            return std::nullopt;
        for (QChar c : text.sliced(exponentStart, at - exponentStart))
            exponent = std::min(exponentLimit, exponent * 10 + (c.unicode() - u'0'));
        if (negativeExponent)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;

    const QString all = integer.toString() + fraction.toString();
    qsizetype first = 0;
    while (first < all.size() && all[first] == u'0')
        ++first;
    // Has to come before the trimming of trailing zeros, whose loop stops only at a digit other
    // than 0.
    if (first == all.size())
        return number; // zero, whatever its exponent
    qsizetype end = all.size();
    while (all[end - 1] == u'0')
        --end;
    number.digits = all.sliced(first, end - first);
    // Each zero cut from the front moves the point, so first is subtracted: "0012.50e1" gives the
    // digits "125" and 4 - 2 + 1 = 3, that is 0.125 times 1000, or 125.
    number.pointPosition = qint64(integer.size()) - first + exponent;
    if (number.pointPosition > maxIntegerDigits)
        return std::nullopt;
    return number;
}

QString DecimalNumber::roundedThousandths() const {
    // 0.0005 has the digits "5" and pointPosition -3, so kept is 0 and the first digit alone turns
    // "0" into "1". With kept below 0 the value is under a tenth of a thousandth and rounds to 0.
    const qint64 kept = pointPosition + 3; // digits at or above the thousandths
    if (digits.isEmpty() || kept < 0)
        return QStringLiteral("0");
    // 1.5 has the digits "15" and pointPosition 1, so four digits are kept and "1500" comes out.
    if (kept >= digits.size())
        return digits + QString(qsizetype(kept) - digits.size(), u'0');
    QString result = kept == 0 ? QStringLiteral("0") : digits.left(qsizetype(kept));
    if (digits[qsizetype(kept)] >= u'5')
        increment(result);
    return result;
}

std::optional<double> DecimalNumber::toDouble() const {
    if (digits.isEmpty())
        return 0.0;
    // QByteArray reads numbers in the C locale, so the point is right whatever the user's
    // separator is.
    const QByteArray text =
        (negative ? "-0." : "0.") + digits.toLatin1() + 'e' + QByteArray::number(pointPosition);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    // Qt reports underflow and overflow alike; only a number too large for a double is unreadable.
    if (pointPosition > 0)
        return std::nullopt;
    return negative ? -0.0 : 0.0;
}

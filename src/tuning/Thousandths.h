#pragma once

#include "tuning/ValueTextFormat.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// A cvar value, bound or step of the tuning page, counted in thousandths of the cvar's unit (1.5 is
// 1500). Fixed point, so that steps add up exactly and the three shown decimals are the whole
// value.
using Thousandths = std::int32_t;

// The displayed value text: "-" for a negative value, the integer digits grouped by three, the
// decimal separator and exactly three decimals ("1 234,500", "-0,001"). Never fails.
QString ThousandthsToText(Thousandths value, const ValueTextFormat& format);

// Reads a displayed text or a catalogue number: group separators are ignored, the first decimal
// separator ends the integer digits and the decimals are padded to three ("" is 0, ",5" is 500).
// Digits past the third decimal round half away from zero ("0,0015" is 2), for catalogues written
// by hand. Throws Error("''<text>'' is not a valid integer value") when what is left is not a sign
// and digits within the Thousandths range; <text> is the text with the separator taken out and the
// zeros added ("1,2,3" names "12,3", "abc" names "abc000").
Thousandths TextToThousandths(const QString& text, const ValueTextFormat& format);
// The same, giving nothing where TextToThousandths throws.
std::optional<Thousandths> readThousandths(const QString& text, const ValueTextFormat& format);

// The number a config file's "seta" line holds for a displayed text: "." as decimal point, no
// grouping, no trailing decimal zeros ("1 234,500" gives "1234.5", "100,000" gives "100"). Does not
// check that the text is a number; never fails.
QString DisplayToConfigText(const QString& text, const ValueTextFormat& format);

// The displayed text of a magnitude given as decimal digits of thousandths, so that a value read
// from a config file can be shown even when it is beyond the Thousandths range. Leading zeros are
// allowed; a zero magnitude never shows a "-".
QString thousandthsDigitsToText(bool negative, QStringView digits, const ValueTextFormat& format);

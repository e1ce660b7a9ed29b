#pragma once

#include <QChar>

// The characters the game's own parsers and the Windows profile functions single out. Narrower than
// QChar's classes on purpose: QChar::isDigit() accepts Arabic-Indic and other digits, and
// QChar::isSpace() form feeds and no-break spaces, which none of those parsers treat as such.

// A space or a tab.
constexpr bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// 0 to 9 only.
constexpr bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A to Z made small, every other character left as it is: how the game compares names and
// extensions, so that "É", a Kelvin sign or a long s never stands for a plain letter. One for
// bytes and one for characters, named apart so that a char16_t never narrows to a byte.
constexpr char asciiLowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr QChar asciiLowerChar(QChar c) {
    return c >= u'A' && c <= u'Z' ? QChar(char16_t(c.unicode() - u'A' + u'a')) : c;
}

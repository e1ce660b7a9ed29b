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

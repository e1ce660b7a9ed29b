#pragma once

#include <QLocale>
#include <QString>

// The two separators that shape the tuning page's numbers, both on screen and in the cvar
// catalogue. Strings, not characters: some locales group digits with U+202F or U+2019, and a future
// locale may use more than one code unit.
struct ValueTextFormat {
    QString decimalSeparator;
    QString groupSeparator;

    static ValueTextFormat of(const QLocale& locale);
    // The user's regional number settings, read once when the page starts.
    static ValueTextFormat system() { return of(QLocale::system()); }
};

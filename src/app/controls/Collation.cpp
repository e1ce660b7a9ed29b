#include "app/controls/Collation.h"

Collation::Collation(const QLocale& locale)
    : collator(locale), byCodePoint(locale.language() == QLocale::C) {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
}

int Collation::compare(const QString& a, const QString& b) const {
    if (byCodePoint)
        return a.toCaseFolded().compare(b.toCaseFolded());
    return collator.compare(a, b);
}

Collation::Key Collation::sortKey(const QString& text) const {
    if (byCodePoint)
        return Key(text.toCaseFolded());
    return Key(collator.sortKey(text));
}

int Collation::Key::compare(const Key& other) const {
    if (const auto* folded = std::get_if<QString>(&key))
        return folded->compare(std::get<QString>(other.key));
    return std::get<QCollatorSortKey>(key).compare(std::get<QCollatorSortKey>(other.key));
}

#include "app/controls/Collation.h"

Collation::Collation(const QLocale& locale) : collator(locale) {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
}

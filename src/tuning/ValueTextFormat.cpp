/*
 * Takes both separators from the given QLocale as they are.
 */
#include "tuning/ValueTextFormat.h"

ValueTextFormat ValueTextFormat::of(const QLocale& locale) {
    return {locale.decimalPoint(), locale.groupSeparator()};
}

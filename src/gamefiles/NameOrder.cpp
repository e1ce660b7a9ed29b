#include "gamefiles/NameOrder.h"

#include <QChar>
#include <algorithm>

bool listsBefore(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Unit by unit, as NTFS's table of capitals maps single UTF-16 units: a surrogate stays as
        // it is.
        const char16_t x = QChar::toUpper(a[i].unicode());
        const char16_t y = QChar::toUpper(b[i].unicode());
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

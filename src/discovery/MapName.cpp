/*
 * Cuts an entry's path down to a bare map name and, as a separate step, judges whether a name may
 * be passed on.
 */
#include "discovery/MapName.h"

#include <algorithm>

namespace {

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

} // namespace

QString mapNameOf(QStringView entryName) {
    QStringView name = entryName;
    if (!name.isEmpty() && isSeparator(name.back()))
        name.chop(1);
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // Without a separator slash is -1, so the slice starts at 0.
    name = name.sliced(slash + 1);
    const QStringView extension = u".bsp";
    // "maps/a.bsp.bsp" gives "a.bsp"; "maps/.bsp" gives an empty name, which isSafeMapName()
    // refuses.
    const qsizetype at = name.indexOf(extension, 0, Qt::CaseSensitive);
    if (at < 0)
        return name.toString();
    QString result;
    result.reserve(name.size() - extension.size());
    result.append(name.first(at)).append(name.sliced(at + extension.size()));
    return result;
}

bool isSafeMapName(QStringView name) {
    if (name.isEmpty())
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7F || u == u';' || u == u'"' || u == u'+';
    });
}

/*
 * Cuts a map's name out of an archive path and, separately, tests a name for console-active
 * characters; neither function calls the other.
 */
#include "mapnames/MapName.h"

#include <algorithm>

QString mapNameOf(QStringView path) {
    const QStringView folder = u"maps";
    const QStringView ending = u".bsp";
    // The length test comes first so that path[4] exists; it also drops "maps/.bsp", whose 9
    // characters leave no name.
    if (path.size() <= folder.size() + 1 + ending.size() ||
        !path.startsWith(folder, Qt::CaseInsensitive) ||
        (path[folder.size()] != u'/' && path[folder.size()] != u'\\') ||
        !path.endsWith(ending, Qt::CaseInsensitive))
        return {};
    QString name = path.sliced(folder.size() + 1).chopped(ending.size()).toString();
    name.replace(u'\\', u'/');
    return name;
}

bool isSafeMapName(QStringView name) {
    if (name.isEmpty())
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7F || u == u';' || u == u'"' || u == u'+';
    });
}

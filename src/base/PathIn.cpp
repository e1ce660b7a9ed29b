/*
 * Joins paths: "/" and "maps" give "/maps", "" and "maps" give "maps".
 */
#include "base/PathIn.h"

QString pathIn(const QString& folder, QStringView name) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path.append(u'/');
    return path.append(name);
}

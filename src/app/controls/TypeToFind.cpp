/*
 * Gathers quickly typed keys into one search text and finds the list entry that starts with it.
 */
#include "app/controls/TypeToFind.h"

QString TypeToFind::type(const QString& text, qint64 now, int interval) {
    if (isTyping(now, interval))
        typed += text;
    else
        typed = text;
    lastKey = now;
    return typed;
}

bool TypeToFind::isTyping(qint64 now, int interval) const {
    // With lastKey 5000 and interval 1000, 6000 still adds; 6001, or an earlier time, starts anew.
    return !typed.isEmpty() && now >= lastKey && now - lastKey <= interval;
}

int firstStartingWith(const QStringList& items, QStringView prefix, int from) {
    for (qsizetype i = qMax(from, 0); i < items.size(); ++i)
        if (items.at(i).startsWith(prefix, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

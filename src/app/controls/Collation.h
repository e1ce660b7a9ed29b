#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

// The order of sorted lists: the user's locale, letters compared without regard to case.
class Collation {
public:
    explicit Collation(const QLocale& locale = QLocale::system());

    int compare(const QString& a, const QString& b) const { return collator.compare(a, b); }
    QCollatorSortKey sortKey(const QString& text) const { return collator.sortKey(text); }

private:
    QCollator collator;
};

#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>
#include <variant>

// The order of sorted lists: the user's locale, letters compared without regard to case.
// Comparing two texts and comparing their sort keys always give the same order.
class Collation {
public:
    explicit Collation(const QLocale& locale = QLocale::system());

    // A text's place in the order, worked out once: sorting many texts compares keys only.
    class Key {
    public:
        int compare(const Key& other) const;

    private:
        friend class Collation;
        explicit Key(std::variant<QCollatorSortKey, QString> value) : key(std::move(value)) {}
        std::variant<QCollatorSortKey, QString> key;
    };

    int compare(const QString& a, const QString& b) const;
    Key sortKey(const QString& text) const;

private:
    QCollator collator;
    // The C locale orders by code point; Qt's collator then compares with the case setting but
    // makes sort keys that keep case, so both go by the case-folded text instead.
    bool byCodePoint;
};

#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

// The order of sorted lists: the user's locale, letters compared without regard to case.
// Comparing two texts and comparing their sort keys always give the same order.
class Collation {
public:
    explicit Collation(const QLocale& locale = QLocale::system());

    // A text's place in the order, worked out once: sorting many texts compares keys only.
    class Key {
    public:
        Key() = default; // a place to be filled, not yet a key of any text
        int compare(const Key& other) const;

    private:
        friend class Collation;
        explicit Key(std::variant<QString, QCollatorSortKey> value) : key(std::move(value)) {}
        std::variant<QString, QCollatorSortKey> key;
    };

    int compare(const QString& a, const QString& b) const;
    Key sortKey(const QString& text) const;
    // Works out the keys of many texts on up to threads threads, each with a collator of its own:
    // copies of one share its ICU collator, which two threads must not use at once. slot(i) is
    // where the key of texts[i] goes, called from those threads at once; each thread then calls
    // partDone(first, last) for its texts [first, last), for the caller to go on with them there
    // (sorting its part, say).
    void sortKeys(const QStringList& texts, int threads, const std::function<Key&(qsizetype)>& slot,
                  const std::function<void(qsizetype first, qsizetype last)>& partDone = {}) const;

private:
    // A collator with the same locale and options, sharing nothing with this one.
    QCollator independentCollator() const;

    QCollator collator;
    // The C locale orders by code point; Qt's collator then compares with the case setting but
    // makes sort keys that keep case, so both go by the case-folded text instead.
    bool byCodePoint;
};

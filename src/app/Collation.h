#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct UCollator;

// The order of sorted lists: the user's locale, letters compared without regard to case.
// Comparing two texts and comparing their sort keys always give the same order.
//
// Outside the C locale this is the order of Qt's QCollator set to ignore case (ICU's collator of
// the locale at secondary strength, punctuation not ignored, no numeric mode), worked with ICU
// directly: its sort keys then go into one block of bytes per batch instead of two allocations
// each, which halves the time of sorting tens of thousands of map names.
class Collation {
public:
    explicit Collation(const QLocale& locale = QLocale::system());
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // A text's place in the order, worked out once: sorting many texts compares keys only. It
    // points into the Keys it came from and lives as long as they do.
    struct Key {
        std::uint64_t head = 0; // the first eight bytes, big-endian, padded with zeros
        const unsigned char* bytes = nullptr;
        std::size_t length = 0;

        // Most comparisons of different texts end at the heads without touching the bytes.
        int compare(const Key& other) const;
    };

    // The keys of a batch of texts, in the texts' order.
    class Keys {
    public:
        const Key& operator[](qsizetype i) const { return keys[std::size_t(i)]; }
        qsizetype size() const { return qsizetype(keys.size()); }

    private:
        friend class Collation;
        std::vector<Key> keys;
        std::vector<std::vector<unsigned char>> blocks; // one per part made on its own
    };

    int compare(const QString& a, const QString& b) const;

    // Works out the keys of texts in up to threads parts side by side (base/Spread.h), each with a
    // collator of its own (one ICU collator must not be used by two threads at once). Each part
    // then calls partDone(keys, first, last) for its texts [first, last), whose keys are final by
    // then, on the thread that made them, for the caller to go on with them there (sorting the
    // part, say). What a part throws reaches the caller once every part has ended.
    using PartDone = std::function<void(const Keys& keys, qsizetype first, qsizetype last)>;
    Keys sortKeys(const QStringList& texts, int threads = 1, const PartDone& partDone = {}) const;

private:
    struct CollatorCloser {
        void operator()(UCollator* collator) const;
    };
    using OwnCollator = std::unique_ptr<UCollator, CollatorCloser>;

    // A collator with the same locale and options, for one more thread.
    OwnCollator clone() const;
    // Appends the key of text to block; returns its length.
    std::size_t appendKey(const UCollator* own, const QString& text,
                          std::vector<unsigned char>& block) const;

    // The C locale orders by code point, case folded (Qt's collator has no ICU collator there
    // and makes sort keys that keep case, so both go by the case-folded text instead).
    bool byCodePoint;
    OwnCollator collator; // null in the C locale, or when ICU has no collator to give
};

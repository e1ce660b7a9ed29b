/*
 * Orders texts without regard to case, by direct comparison or by sort keys worked out ahead. A
 * flag set from the locale at construction picks between comparing case-folded texts and using the
 * QCollator. Comparison and key making branch on it alike, so the keys of one Collation hold one
 * kind of value. The bulk variant splits the key making among threads and joins them before it
 * returns or throws.
 */
#include "app/controls/Collation.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

void setOptions(QCollator& collator) {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
}

} // namespace

Collation::Collation(const QLocale& locale)
    : collator(locale), byCodePoint(locale.language() == QLocale::C) {
    setOptions(collator);
}

// The options must match those of the shared collator, or keys made in different threads would not
// compare consistently.
QCollator Collation::independentCollator() const {
    QCollator own(collator.locale());
    setOptions(own);
    return own;
}

int Collation::compare(const QString& a, const QString& b) const {
    if (byCodePoint)
        return a.toCaseFolded().compare(b.toCaseFolded());
    return collator.compare(a, b);
}

Collation::Key Collation::sortKey(const QString& text) const {
    if (byCodePoint)
        return Key(text.toCaseFolded());
    return Key(collator.sortKey(text));
}

// Both keys must hold the same alternative: std::get throws std::bad_variant_access when other
// holds the other one.
int Collation::Key::compare(const Key& other) const {
    if (const auto* folded = std::get_if<QString>(&key))
        return folded->compare(std::get<QString>(other.key));
    return std::get<QCollatorSortKey>(key).compare(std::get<QCollatorSortKey>(other.key));
}

void Collation::sortKeys(const QStringList& texts, int threads,
                         const std::function<Key&(qsizetype)>& slot,
                         const std::function<void(qsizetype, qsizetype)>& partDone) const {
    // Below this many texts a thread's start and its collator's set-up cost more than they save.
    constexpr qsizetype perThread = 1024;
    // At least one part, even for no texts or threads below 1, so parts - 1 cannot wrap. 5000
    // texts with 8 threads give 4 parts.
    const auto parts =
        std::size_t(std::clamp<qsizetype>(texts.size() / perThread, 1, std::max(threads, 1)));
    auto fill = [&](std::size_t part, const QCollator* own) {
        // Multiplying before dividing makes neighbouring parts meet exactly: 5001 texts in 4 parts
        // split at 1250, 2500 and 3750.
        const auto first = qsizetype(part) * texts.size() / qsizetype(parts);
        const auto last = qsizetype(part + 1) * texts.size() / qsizetype(parts);
        for (qsizetype i = first; i < last; ++i)
            slot(i) =
                byCodePoint ? Key(texts.at(i).toCaseFolded()) : Key(own->sortKey(texts.at(i)));
        if (partDone)
            partDone(first, last);
    };
    // Made here, before any thread uses this collator: its set-up on first use writes to it.
    std::vector<QCollator> owns;
    owns.reserve(parts - 1);
    for (std::size_t part = 1; part < parts; ++part)
        owns.push_back(independentCollator());
    std::vector<std::exception_ptr> errors(parts);
    std::vector<std::thread> running;
    running.reserve(parts - 1);
    for (std::size_t part = 1; part < parts; ++part)
        running.emplace_back([&, part] {
            // An exception leaving a thread's function would end the program, so it is carried
            // over to the caller.
            try {
                fill(part, &owns[part - 1]);
            } catch (...) {
                errors[part] = std::current_exception();
            }
        });
    // The calling thread does part 0 itself. Its exception waits too, since the other threads
    // still use this function's locals and must be joined first.
    try {
        fill(0, &collator);
    } catch (...) {
        errors[0] = std::current_exception();
    }
    for (std::thread& t : running)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

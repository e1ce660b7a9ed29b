#include "app/Collation.h"

#include "base/Spread.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unicode/ucol.h>

namespace {

// The collator Qt's QCollator makes for the locale when told to ignore case: the same name for
// the locale, normalization on, secondary strength (case ignored, accents not), no numeric
// mode, punctuation not ignored. Null when ICU cannot give one.
UCollator* openCollator(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

std::uint64_t headOf(const unsigned char* bytes, std::size_t length) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < length ? bytes[i] : 0u);
    return head;
}

} // namespace

void Collation::CollatorCloser::operator()(UCollator* collator) const {
    ucol_close(collator);
}

Collation::Collation(const QLocale& locale)
    : byCodePoint(locale.language() == QLocale::C),
      collator(byCodePoint ? nullptr : openCollator(locale)) {
    byCodePoint = !collator;
}

Collation::~Collation() = default;

Collation::OwnCollator Collation::clone() const {
    UErrorCode status = U_ZERO_ERROR;
    OwnCollator own(ucol_clone(collator.get(), &status));
    if (U_FAILURE(status) || !own)
        throw std::bad_alloc();
    return own;
}

int Collation::compare(const QString& a, const QString& b) const {
    if (byCodePoint)
        return a.toCaseFolded().compare(b.toCaseFolded());
    const UCollationResult r =
        ucol_strcoll(collator.get(), reinterpret_cast<const UChar*>(a.utf16()), int(a.size()),
                     reinterpret_cast<const UChar*>(b.utf16()), int(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int Collation::Key::compare(const Key& other) const {
    // Lexicographic order of the bytes: the heads hold the first eight, zero-padded, so equal
    // heads leave the bytes after them, then the shorter key first.
    if (head != other.head)
        return head < other.head ? -1 : 1;
    const std::size_t common = std::min(length, other.length);
    if (common > 8)
        if (const int c = std::memcmp(bytes + 8, other.bytes + 8, common - 8))
            return c < 0 ? -1 : 1;
    return length < other.length ? -1 : length > other.length ? 1 : 0;
}

std::size_t Collation::appendKey(const UCollator* own, const QString& text,
                                 std::vector<unsigned char>& block) const {
    const std::size_t start = block.size();
    if (byCodePoint) {
        // Each UTF-16 unit as two bytes, high first: byte order is then QString's order.
        const QString folded = text.toCaseFolded();
        block.resize(start + 2 * std::size_t(folded.size()));
        unsigned char* out = block.data() + start;
        for (const QChar c : folded) {
            *out++ = static_cast<unsigned char>(c.unicode() >> 8);
            *out++ = static_cast<unsigned char>(c.unicode() & 0xFF);
        }
        return block.size() - start;
    }
    const auto source = reinterpret_cast<const UChar*>(text.utf16());
    const int size = int(text.size());
    std::size_t room = 16 + 3 * std::size_t(size);
    for (;;) {
        block.resize(start + room);
        const int needed = ucol_getSortKey(own, source, size, block.data() + start, int(room));
        // A key holds at least its closing zero; none at all means ICU failed, and asking again
        // would not help.
        if (needed <= 0)
            throw std::runtime_error("The sort key of a list entry could not be made.");
        if (std::size_t(needed) <= room) {
            // Without its closing zero: keys are compared by length past their common part.
            const std::size_t length = std::size_t(needed) - 1;
            block.resize(start + length);
            return length;
        }
        room = std::size_t(needed) + 1;
    }
}

Collation::Keys Collation::sortKeys(const QStringList& texts, int threads,
                                    const PartDone& partDone) const {
    // Below this many texts a part's collator's set-up and handing it to a worker cost more than
    // they save.
    constexpr qsizetype perThread = 1024;
    const auto parts =
        std::size_t(std::clamp<qsizetype>(texts.size() / perThread, 1, std::max(threads, 1)));
    Keys out;
    out.keys.resize(std::size_t(texts.size()));
    out.blocks.resize(parts);
    std::vector<OwnCollator> owns;
    if (!byCodePoint)
        for (std::size_t part = 1; part < parts; ++part)
            owns.push_back(clone());
    auto fill = [&](std::size_t part) {
        const auto first = qsizetype(part) * texts.size() / qsizetype(parts);
        const auto last = qsizetype(part + 1) * texts.size() / qsizetype(parts);
        const UCollator* own = part == 0      ? collator.get()
                               : owns.empty() ? nullptr
                                              : owns[part - 1].get();
        std::vector<unsigned char>& block = out.blocks[part];
        std::size_t room = 0;
        for (qsizetype i = first; i < last; ++i)
            room += 12 + 2 * std::size_t(texts.at(i).size());
        block.reserve(room);
        // Where each key starts; pointers only once the block has stopped moving as it grows.
        std::vector<std::size_t> starts(std::size_t(last - first));
        for (qsizetype i = first; i < last; ++i) {
            starts[std::size_t(i - first)] = block.size();
            out.keys[std::size_t(i)].length = appendKey(own, texts.at(i), block);
        }
        for (qsizetype i = first; i < last; ++i) {
            Key& key = out.keys[std::size_t(i)];
            key.bytes = block.data() + starts[std::size_t(i - first)];
            key.head = headOf(key.bytes, key.length);
        }
        if (partDone)
            partDone(out, first, last);
    };
    // One part for each index: each part has its collator, whichever thread takes it.
    spread(parts, threads, fill, 1);
    return out;
}

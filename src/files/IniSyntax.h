#pragma once

#include "files/IniLines.h"

#include <QHash>
#include <QStringView>
#include <optional>
#include <unordered_map>

// How IniFile reads a line and finds sections and keys, by the rules of the Windows
// private-profile functions; shared by its reading and its writing.
namespace IniSyntax {

// Only spaces and tabs: QString::trimmed() would also eat form feeds and other characters that
// Windows keeps.
QStringView trimBlanks(QStringView text);

struct Line {
    enum Kind { Other, Comment, Section, Key };
    Kind kind = Other;
    QStringView name;
    QStringView value; // untrimmed text after the first "=" of a key line
};
Line parse(QStringView text);

// Names match regardless of letter case.
bool sameName(QStringView a, QStringView b);

// The lines of one section: its header and everything up to the next header.
struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};
// The first section of the name.
Range findSection(const IniLines& lines, QStringView section);
// The first key line of the name in the section, -1 when there is none.
qsizetype findKey(const IniLines& lines, const Range& section, QStringView key);

// The value without the blanks around it and one pair of enclosing quotes (' or ").
QStringView unquoted(QStringView raw);

// Equal for any two names that sameName finds equal: each code point folded as the comparison
// folds it. Worked out on the text in place, so indexing names copies none of them.
size_t foldedHash(QStringView name);

// Entries found by name as sameName matches names, one entry for each name, in time independent
// of how many there are. The index keeps only numbers; nameOf(entry) gives an entry's name.
class NameIndex {
public:
    explicit NameIndex(qsizetype expected = 0) { firstOfHash.reserve(expected); }

    // The entry of the name, or nothing.
    template <class NameOf>
    std::optional<qsizetype> find(QStringView name, const NameOf& nameOf) const {
        const size_t hash = foldedHash(name);
        const auto first = firstOfHash.constFind(hash);
        if (first == firstOfHash.cend())
            return std::nullopt;
        return inChain(name, hash, *first - 1, nameOf);
    }

    // The entry of the name; when it has none, entry becomes its entry and nothing is returned.
    // One look into the index for a name not there yet, nearly every name of a long section.
    template <class NameOf>
    std::optional<qsizetype> findOrAdd(QStringView name, qsizetype entry, const NameOf& nameOf) {
        const size_t hash = foldedHash(name);
        // A new entry starts at 0, which is why entries are kept one up.
        qsizetype& first = firstOfHash[hash];
        if (first == 0) {
            first = entry + 1;
            return std::nullopt;
        }
        if (const std::optional<qsizetype> found = inChain(name, hash, first - 1, nameOf))
            return found;
        sharedHash.emplace(hash, entry);
        return std::nullopt;
    }

private:
    template <class NameOf>
    std::optional<qsizetype> inChain(QStringView name, size_t hash, qsizetype first,
                                     const NameOf& nameOf) const {
        if (sameName(nameOf(first), name))
            return first;
        const auto [from, to] = sharedHash.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (sameName(nameOf(it->second), name))
                return it->second;
        return std::nullopt;
    }

    QHash<size_t, qsizetype> firstOfHash; // the entry, one up, of the first name of a hash
    // The rare names whose hash another name has already.
    std::unordered_multimap<size_t, qsizetype> sharedHash;
};

} // namespace IniSyntax

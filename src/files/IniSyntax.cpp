/*
 * Sorts the lines of an INI text into headers, comments and keys, and searches a list of lines by
 * name. Both searches rest on parse and sameName, and findKey needs the range that findSection
 * worked out. Names and values come back as views into the text passed in, so that text must
 * outlive them.
 */
#include "files/IniSyntax.h"

#include "base/Characters.h"

namespace IniSyntax {

namespace {

// Only a line whose first character other than a blank is "[" can be a section header; the others,
// nearly all of a file, need no parsing to be passed over.
bool mayBeHeader(QStringView text) {
    for (const QChar c : text)
        if (!isBlank(c))
            return c == u'[';
    return false;
}

} // namespace

QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

Line parse(QStringView text) {
    const QStringView trimmed = trimBlanks(text);
    if (trimmed.startsWith(u';'))
        return {Line::Comment, {}, {}};
    if (trimmed.startsWith(u'[')) {
        // The last "]" closes the name: "[a]b] x" names "a]b", and what follows is dropped.
        // Without a "]" the line goes on to the key test, so "[a=1" is a key named "[a".
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0)
            return {Line::Section, trimBlanks(trimmed.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {};
    return {Line::Key, trimBlanks(text.first(equals)), text.sliced(equals + 1)};
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Range findSection(const IniLines& lines, QStringView section) {
    Range range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!mayBeHeader(lines.at(i)))
            continue;
        const Line line = parse(lines.at(i));
        if (line.kind != Line::Section)
            continue;
        // Any header ends the range, even one that repeats the name.
        if (range.found()) {
            range.end = i;
            return range;
        }
        if (sameName(line.name, section))
            range.header = i;
    }
    if (range.found())
        range.end = lines.size();
    return range;
}

qsizetype findKey(const IniLines& lines, const Range& section, QStringView key) {
    // For a section not found, header and end are both -1: the loop would run from 0 to -1, so it
    // never starts.
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const Line line = parse(lines.at(i));
        if (line.kind == Line::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

QStringView unquoted(QStringView raw) {
    const QStringView value = trimBlanks(raw);
    // A lone quote is both front and back; without the size test the slice would have length -1.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

size_t foldedHash(QStringView name) {
    size_t hash = 14695981039346656037u;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A surrogate pair is folded as one code point, and ++i steps past its second half; an
        // unpaired surrogate is folded by itself.
        char32_t c = name.at(i).unicode();
        if (c < 0x80)
            c = c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
        else if (QChar::isHighSurrogate(c) && i + 1 < name.size() &&
                 name.at(i + 1).isLowSurrogate())
            c = QChar::toCaseFolded(QChar::surrogateToUcs4(char16_t(c), name.at(++i).unicode()));
        else
            c = QChar::toCaseFolded(c);
        hash = (hash ^ c) * 1099511628211u;
    }
    return hash;
}

} // namespace IniSyntax

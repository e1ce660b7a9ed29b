#include "files/IniFile.h"

#include "base/AtomicFile.h"
#include "base/Characters.h"
#include "base/Error.h"
#include "base/FileKind.h"
#include "files/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_map>

namespace {

// Only spaces and tabs: QString::trimmed() would also eat form feeds and other characters that
// Windows keeps.
QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

struct Line {
    enum Kind { Other, Comment, Section, Key };
    Kind kind = Other;
    QStringView name;
    QStringView value; // untrimmed text after the first "=" of a key line
};

Line parse(const QString& text) {
    const QStringView trimmed = trimBlanks(text);
    if (trimmed.startsWith(u';'))
        return {Line::Comment, {}, {}};
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0)
            return {Line::Section, trimBlanks(trimmed.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {};
    return {Line::Key, trimBlanks(QStringView(text).first(equals)),
            QStringView(text).sliced(equals + 1)};
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of one section: its header and everything up to the next header.
struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};

Range findSection(const QStringList& lines, const QString& section) {
    Range range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = parse(lines.at(i));
        if (line.kind != Line::Section)
            continue;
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

qsizetype findKey(const QStringList& lines, const Range& section, const QString& key) {
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const Line line = parse(lines.at(i));
        if (line.kind == Line::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

QStringView unquoted(QStringView raw) {
    const QStringView value = trimBlanks(raw);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString valueAsRead(QStringView raw) {
    return unquoted(raw).toString();
}

// Anything that is not a regular file we can read counts as missing, as it does for Windows.
std::optional<QStringList> linesToRead(const QString& path) {
    if (fileKind(path) != FileKind::Regular)
        return std::nullopt;
    try {
        return TextFile::splitLines(TextFile::decode(TextFile::readBytes(path)));
    } catch (const Error&) {
        return std::nullopt;
    }
}

Error unableToWrite(const QString& path) {
    return Error(QStringLiteral("Unable to write to %1").arg(path));
}

// A write rewrites the whole file, so a file that exists but cannot be read must not be replaced
// by one holding only the new key.
QStringList linesToChange(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (fileKind(path) != FileKind::Regular)
        throw unableToWrite(path);
    try {
        return TextFile::splitLines(TextFile::decode(TextFile::readBytes(path)));
    } catch (const Error&) {
        throw unableToWrite(path);
    }
}

// QSaveFile writes a temporary file next to the target and renames it over the target, so a
// crash, kill or full disk part way leaves the previous file whole.
void save(const QString& path, const QStringList& lines) {
    // Encoded a block of lines at a time: line by line costs a conversion each, the whole text at
    // once a second copy of the file in memory.
    constexpr qsizetype blockLines = 4096;
    QByteArray bytes;
    QString block;
    for (qsizetype first = 0; first < lines.size(); first += blockLines) {
        block.truncate(0);
        for (qsizetype i = first; i < std::min(lines.size(), first + blockLines); ++i) {
            block += lines.at(i);
            block += u"\r\n";
        }
        bytes += block.toUtf8();
    }
    if (writeFileAtomically(path, bytes))
        throw unableToWrite(path);
}

// A line break would start a new line, possibly a section header, and a NUL would end the file
// for every reader.
QString singleLine(const QString& text) {
    const auto breaks = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; };
    if (std::none_of(text.begin(), text.end(), breaks))
        return text;
    QString out = text;
    std::replace_if(out.begin(), out.end(), breaks, QChar(u' '));
    return out;
}

QString valueToWrite(const QString& value) {
    const QString line = singleLine(value);
    if (unquoted(line).size() == line.size())
        return line;
    return u'"' + line + u'"';
}

// The key's line in place, or a new line after the section's last key, or a new section at the end.
// Looks for the section and the key anew: for a name that does not read back as itself.
void setValue(QStringList& lines, const QString& sectionName, const QString& keyName,
              const QString& text) {
    const Range range = findSection(lines, sectionName);
    if (!range.found()) {
        lines.append(u'[' + sectionName + u']');
        lines.append(keyName + u'=' + text);
        return;
    }
    const qsizetype index = findKey(lines, range, keyName);
    if (index >= 0) {
        // The name keeps the spelling it has in the file.
        lines[index] = parse(lines.at(index)).name.toString() + u'=' + text;
        return;
    }
    qsizetype after = range.header;
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (parse(lines.at(i)).kind == Line::Key)
            after = i;
    lines.insert(after + 1, keyName + u'=' + text);
}

// Equal for any two names that sameName finds equal: each code point folded as the comparison
// folds it. Computed on the text in place, so indexing a section copies no name.
size_t foldedHash(QStringView name) {
    size_t hash = 14695981039346656037u;
    for (qsizetype i = 0; i < name.size(); ++i) {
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

// Writes keys into one section as setValue does one by one, but finds the section and indexes
// its keys once, and adds the new lines after its last key in one insertion. A run ends early at
// a key whose written line would not read back as a key line (a name or value that turns it into
// a comment or a section header, which the program never writes): the lines written so far are
// put in place and setValue writes that key, so the rules stay those of single writes.
class SectionWriter {
public:
    SectionWriter(QStringList& lines, const QString& section, qsizetype adding) : lines(lines) {
        range = findSection(lines, section);
        if (!range.found()) {
            QString header = u'[' + section + u']';
            const Line parsed = parse(header);
            // A name that would read back as another is looked for anew by each setValue.
            if (parsed.kind != Line::Section || !sameName(parsed.name, section))
                return;
            lines.append(std::move(header));
            range = {lines.size() - 1, lines.size()};
        }
        lastKey = range.header;
        firstOfHash.reserve(range.end - range.header + adding);
        for (qsizetype i = range.header + 1; i < range.end; ++i)
            if (const Line line = parse(lines.at(i)); line.kind == Line::Key) {
                if (const size_t hash = foldedHash(line.name); !find(line.name, hash))
                    add(hash, i);
                lastKey = i;
            }
    }

    // False, writing nothing, when the key must be left to setValue.
    bool write(const QString& keyName, const QString& text) {
        if (!range.found())
            return false;
        const size_t hash = foldedHash(keyName);
        if (const std::optional<qsizetype> at = find(keyName, hash)) {
            QString& line = lineAt(*at);
            // The name keeps the spelling it has in the file.
            QString changed = parse(line).name.toString() + u'=' + text;
            if (parse(changed).kind != Line::Key)
                return false;
            line = std::move(changed);
            return true;
        }
        QString line = keyName + u'=' + text;
        const Line parsed = parse(line);
        if (parsed.kind != Line::Key)
            return false;
        // Indexed by the name it reads back as, which is the one a later key is matched with;
        // only the first line of a name is ever found, as reading finds only that one.
        const qsizetype at = range.end + added.size();
        if (parsed.name.size() == keyName.size())
            add(hash, at);
        else if (const size_t readHash = foldedHash(parsed.name); !find(parsed.name, readHash))
            add(readHash, at);
        added.append(std::move(line));
        return true;
    }

    // Puts the added lines in place after the section's last key.
    void finish() {
        if (added.isEmpty())
            return;
        const qsizetype at = lastKey + 1;
        lines.insert(at, added.size(), QString());
        std::move(added.begin(), added.end(), lines.begin() + at);
        added.clear();
    }

private:
    // Below range.end a line of the file, from there on one of the added lines.
    QString& lineAt(qsizetype at) { return at < range.end ? lines[at] : added[at - range.end]; }
    bool holds(qsizetype at, QStringView name) { return sameName(parse(lineAt(at)).name, name); }

    std::optional<qsizetype> find(QStringView name, size_t hash) {
        const auto first = firstOfHash.constFind(hash);
        if (first == firstOfHash.cend())
            return std::nullopt;
        if (holds(*first, name))
            return *first;
        const auto [from, to] = sharedHash.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (holds(it->second, name))
                return it->second;
        return std::nullopt;
    }

    void add(size_t hash, qsizetype at) {
        if (firstOfHash.contains(hash))
            sharedHash.emplace(hash, at);
        else
            firstOfHash.insert(hash, at);
    }

    QStringList& lines;
    Range range;
    qsizetype lastKey = -1;
    QStringList added;
    // The key lines by foldedHash of their names; the rare names whose hash another name has
    // already go to the second.
    QHash<size_t, qsizetype> firstOfHash;
    std::unordered_multimap<size_t, qsizetype> sharedHash;
};

void setValues(QStringList& lines, const QString& section, const IniFile::KeyValues& values) {
    qsizetype next = 0;
    while (next < values.size()) {
        SectionWriter writer(lines, section, values.size() - next);
        for (; next < values.size(); ++next)
            if (!writer.write(singleLine(values.at(next).first),
                              valueToWrite(values.at(next).second)))
                break;
        writer.finish();
        if (next < values.size()) {
            setValue(lines, section, singleLine(values.at(next).first),
                     valueToWrite(values.at(next).second));
            ++next;
        }
    }
}

// Only ASCII digits: QChar::isDigit() would accept Arabic-Indic and other digits Windows does not.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<int> parseInteger(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int base = 10;
    // "0x" without a hexadecimal digit after it is the number 0 followed by other text.
    if (text.sliced(i).startsWith(u"0x", Qt::CaseInsensitive) && i + 2 < text.size() &&
        digitValue(text.at(i + 2), 16) >= 0) {
        base = 16;
        i += 2;
    }
    // One past INT_MAX is enough to saturate either way; growing beyond it would overflow.
    constexpr qint64 limit = qint64(INT_MAX) + 1;
    qint64 magnitude = 0;
    qsizetype digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0)
            break;
        magnitude = std::min(limit, magnitude * base + digit);
    }
    if (digits == 0)
        return std::nullopt;
    if (negative)
        return int(std::max(qint64(INT_MIN), -magnitude));
    return int(std::min(qint64(INT_MAX), magnitude));
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const std::optional<QStringList> lines = linesToRead(filePath);
    if (!lines)
        return defaultValue;
    const Range range = findSection(*lines, section);
    if (!range.found())
        return defaultValue;
    const qsizetype index = findKey(*lines, range, key);
    if (index < 0)
        return defaultValue;
    return valueAsRead(parse(lines->at(index)).value);
}

IniFile::Snapshot IniFile::read() const {
    Snapshot snapshot;
    const std::optional<QStringList> lines = linesToRead(filePath);
    if (!lines)
        return snapshot;
    // Only the first section of a name is ever found; later ones are skipped whole.
    QString current;
    bool collecting = false;
    for (const QString& text : *lines) {
        const Line line = parse(text);
        if (line.kind == Line::Section) {
            current = line.name.toString().toCaseFolded();
            collecting = !snapshot.sections.contains(current);
            if (collecting)
                snapshot.sections.insert(current, {});
        } else if (line.kind == Line::Key && collecting) {
            Snapshot::Section& section = snapshot.sections[current];
            const QString key = line.name.toString().toCaseFolded();
            if (!section.values.contains(key))
                section.values.insert(key, valueAsRead(line.value));
        }
    }
    return snapshot;
}

QString IniFile::Snapshot::readString(const QString& section, const QString& key,
                                      const QString& defaultValue) const {
    const auto found = sections.constFind(section.toCaseFolded());
    if (found == sections.cend())
        return defaultValue;
    return found->values.value(key.toCaseFolded(), defaultValue);
}

int IniFile::Snapshot::readInteger(const QString& section, const QString& key,
                                   int defaultValue) const {
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

QStringList IniFile::Snapshot::numberedValues(const QString& section, const QString& prefix,
                                              int limit) const {
    const auto found = sections.constFind(section.toCaseFolded());
    if (found == sections.cend())
        return {};
    const QString folded = prefix.toCaseFolded();
    QList<std::pair<int, QString>> numbered;
    for (auto it = found->values.cbegin(); it != found->values.cend(); ++it) {
        if (!it.key().startsWith(folded))
            continue;
        const QStringView digits = QStringView(it.key()).sliced(folded.size());
        if (digits.isEmpty() || (digits.front() == u'0' && digits.size() > 1))
            continue;
        // Ten digits reach beyond any limit; more could only overflow.
        if (digits.size() > 10 || !std::all_of(digits.begin(), digits.end(),
                                               [](QChar c) { return digitValue(c, 10) >= 0; }))
            continue;
        const qint64 number = digits.toLongLong();
        if (number < limit)
            numbered.append({int(number), it.value()});
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList values;
    values.reserve(numbered.size());
    for (const auto& entry : numbered)
        values.append(entry.second);
    return values;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) const {
    writeStrings(section, {{key, value}});
}

void IniFile::writeStrings(const QString& section, const KeyValues& values) const {
    Changes changes = change();
    changes.writeStrings(section, values);
    changes.save();
}

void IniFile::replaceSection(const QString& section, const KeyValues& values) const {
    Changes changes = change();
    changes.replaceSection(section, values);
    changes.save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) const {
    writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString& section) const {
    if (fileKind(filePath) != FileKind::Regular)
        return;
    Changes changes = change();
    if (changes.eraseSection(section))
        changes.save();
}

IniFile::Changes IniFile::change() const {
    return Changes(filePath, linesToChange(filePath));
}

void IniFile::Changes::writeStrings(const QString& section, const KeyValues& values) {
    setValues(lines, singleLine(section), values);
}

void IniFile::Changes::replaceSection(const QString& section, const KeyValues& values) {
    eraseSection(singleLine(section));
    writeStrings(section, values);
}

bool IniFile::Changes::eraseSection(const QString& section) {
    const Range range = findSection(lines, section);
    if (range.found())
        lines.remove(range.header, range.end - range.header);
    return range.found();
}

void IniFile::Changes::save() const {
    ::save(filePath, lines);
}

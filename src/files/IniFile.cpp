#include "files/IniFile.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/FileKind.h"
#include "files/IniSyntax.h"
#include "files/IniWriting.h"
#include "files/TextFile.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

using namespace IniSyntax;

namespace {

QString valueAsRead(QStringView raw) {
    return unquoted(raw).toString();
}

// Anything that is not a regular file we can read counts as missing, as it does for Windows.
std::optional<IniLines> linesToRead(const QString& path) {
    if (fileKind(path) != FileKind::Regular)
        return std::nullopt;
    try {
        return IniLines(TextFile::decode(TextFile::readBytes(path)));
    } catch (const Error&) {
        return std::nullopt;
    }
}

Error unableToWrite(const QString& path) {
    return Error(QStringLiteral("Unable to write to %1").arg(path));
}

// A write rewrites the whole file, so a file that exists but cannot be read must not be replaced
// by one holding only the new key.
IniLines linesToChange(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (fileKind(path) != FileKind::Regular)
        throw unableToWrite(path);
    try {
        return IniLines(TextFile::decode(TextFile::readBytes(path)));
    } catch (const Error&) {
        throw unableToWrite(path);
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

// The keys of each first section of a name, each the first key of its name: views into the lines
// the snapshot keeps, so that reading a file of a million keys copies none of them.
struct IniFile::Snapshot::Data {
    struct Key {
        QStringView name;
        QStringView value; // as it stands after "="
    };
    struct Section {
        std::vector<Key> keys; // in the file's order
        NameIndex index;
    };
    IniLines lines;
    std::vector<Section> sections;
    std::vector<QStringView> sectionNames; // parallel to sections
    NameIndex sectionIndex;

    auto sectionName() const {
        return [this](qsizetype at) { return sectionNames[std::size_t(at)]; };
    }
    static auto keyName(const Section& section) {
        return [&section](qsizetype at) { return section.keys[std::size_t(at)].name; };
    }

    const Section* section(QStringView name) const {
        const std::optional<qsizetype> found = sectionIndex.find(name, sectionName());
        return found ? &sections[std::size_t(*found)] : nullptr;
    }
    const Key* key(QStringView sectionName, QStringView name) const {
        const Section* in = section(sectionName);
        if (!in)
            return nullptr;
        const std::optional<qsizetype> found = in->index.find(name, keyName(*in));
        return found ? &in->keys[std::size_t(*found)] : nullptr;
    }
};

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const std::optional<IniLines> lines = linesToRead(filePath);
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
    std::optional<IniLines> lines = linesToRead(filePath);
    if (!lines)
        return snapshot;
    auto data = std::make_shared<Snapshot::Data>();
    data->lines = *std::move(lines);
    // Only the first section of a name is ever found; later ones are skipped whole.
    Snapshot::Data::Section* collecting = nullptr;
    for (qsizetype i = 0; i < data->lines.size(); ++i) {
        const Line line = parse(data->lines.at(i));
        if (line.kind == Line::Section) {
            const qsizetype next = qsizetype(data->sections.size());
            data->sectionNames.push_back(line.name);
            collecting = nullptr;
            if (!data->sectionIndex.findOrAdd(line.name, next, data->sectionName())) {
                data->sections.emplace_back();
                collecting = &data->sections.back();
            } else {
                data->sectionNames.pop_back();
            }
        } else if (line.kind == Line::Key && collecting) {
            const qsizetype next = qsizetype(collecting->keys.size());
            collecting->keys.push_back({line.name, line.value});
            if (collecting->index.findOrAdd(line.name, next, Snapshot::Data::keyName(*collecting)))
                collecting->keys.pop_back();
        }
    }
    snapshot.data = std::move(data);
    return snapshot;
}

QString IniFile::Snapshot::readString(const QString& section, const QString& key,
                                      const QString& defaultValue) const {
    const Data::Key* found = data ? data->key(section, key) : nullptr;
    return found ? valueAsRead(found->value) : defaultValue;
}

int IniFile::Snapshot::readInteger(const QString& section, const QString& key,
                                   int defaultValue) const {
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

QStringList IniFile::Snapshot::numberedValues(const QString& section, const QString& prefix,
                                              int limit) const {
    const Data::Section* found = data ? data->section(section) : nullptr;
    if (!found)
        return {};
    // The number of each key and where the key stands.
    std::vector<std::pair<int, std::size_t>> numbered;
    for (std::size_t i = 0; i < found->keys.size(); ++i) {
        const QStringView name = found->keys[i].name;
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = name.sliced(prefix.size());
        if (digits.isEmpty() || (digits.front() == u'0' && digits.size() > 1))
            continue;
        // Ten digits reach beyond any limit; more could only overflow.
        if (digits.size() > 10 || !std::all_of(digits.begin(), digits.end(),
                                               [](QChar c) { return digitValue(c, 10) >= 0; }))
            continue;
        const qint64 number = digits.toLongLong();
        if (number < limit)
            numbered.push_back({int(number), i});
    }
    std::sort(numbered.begin(), numbered.end());
    QStringList values;
    values.reserve(qsizetype(numbered.size()));
    for (const auto& entry : numbered)
        values.append(valueAsRead(found->keys[entry.second].value));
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
    IniWriting::writeValues(lines, section, values);
}

void IniFile::Changes::replaceSection(const QString& section, const KeyValues& values) {
    IniWriting::replaceSection(lines, section, values);
}

bool IniFile::Changes::eraseSection(const QString& section) {
    return IniWriting::eraseSection(lines, section);
}

// QSaveFile writes a temporary file next to the target and renames it over the target, so a
// crash, kill or full disk part way leaves the previous file whole.
void IniFile::Changes::save() const {
    if (writeFileAtomically(filePath, lines.toUtf8()))
        throw unableToWrite(filePath);
}

#include "files/IniWriting.h"

#include "files/IniSyntax.h"

#include <algorithm>
#include <vector>

namespace IniWriting {

namespace {

using namespace IniSyntax;

// A line break would start a new line, possibly a section header, and a NUL would end the file
// for every reader.
QString singleLine(const QString& text) {
    // The library's searches, as nearly every text has none of them.
    if (!text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(u'\0')))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    return out;
}

// A value that reading would change (blanks at its ends, enclosing quotes) goes in double quotes.
QString valueToWrite(const QString& value) {
    const QString line = singleLine(value);
    if (unquoted(line).size() == line.size())
        return line;
    return u'"' + line + u'"';
}

// Whether "name=" followed by any value reads back as a key line of that very name: no "=" in
// it, no blanks at its ends, and no ";" or "[" to start a comment or a header. The program's own
// names all do.
bool plainKey(QStringView name) {
    return !name.contains(u'=') && trimBlanks(name).size() == name.size() &&
           !name.startsWith(u';') && !name.startsWith(u'[');
}

// The key's line in place, or a new line after the section's last key, or a new section at the
// end; looks for the section and the key anew. For what SectionWriter leaves: a name that does not
// read back as itself.
void setValue(IniLines& lines, const QString& sectionName, const QString& keyName,
              const QString& text) {
    const Range range = findSection(lines, sectionName);
    if (!range.found()) {
        lines.insert(lines.size(),
                     {lines.keep(u'[' + sectionName + u']'), lines.keep(keyName + u'=' + text)});
        return;
    }
    const qsizetype index = findKey(lines, range, keyName);
    if (index >= 0) {
        // The name keeps the spelling it has in the file.
        lines.set(index, lines.keep(parse(lines.at(index)).name.toString() + u'=' + text));
        return;
    }
    qsizetype after = range.header;
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (parse(lines.at(i)).kind == Line::Key)
            after = i;
    lines.insert(after + 1, {lines.keep(keyName + u'=' + text)});
}

// Writes keys into one section as setValue does one by one, but finds the section and indexes its
// keys once, and puts the new lines after its last key in one insertion, their text in one string.
// A run ends at a key that setValue must write, whose line would not read back as that key; the
// lines written so far are put in place first, so the rules stay those of single writes.
class SectionWriter {
    // A line in the text being written.
    struct Piece {
        qsizetype from = 0;
        qsizetype size = 0;
    };

    // Below range.end the name of a line of the file, from there on that of an added line.
    auto nameAt() const {
        return [this](qsizetype at) {
            if (at < range.end)
                return parse(lines.at(at)).name;
            const Piece& piece = added[std::size_t(at - range.end)];
            return parse(QStringView(written).sliced(piece.from, piece.size)).name;
        };
    }

public:
    SectionWriter(IniLines& lines, const QString& section, qsizetype keys, qsizetype characters)
        : lines(lines), index(keys) {
        range = findSection(lines, section);
        if (!range.found()) {
            QString header = u'[' + section + u']';
            const Line parsed = parse(header);
            // A name that would read back as another is looked for anew by each setValue.
            if (parsed.kind != Line::Section || !sameName(parsed.name, section))
                return;
            lines.insert(lines.size(), {lines.keep(std::move(header))});
            range = {lines.size() - 1, lines.size()};
        }
        lastKey = range.header;
        written.reserve(characters);
        // Only the first line of a name is ever found, as reading finds only that one.
        for (qsizetype i = range.header + 1; i < range.end; ++i)
            if (const Line line = parse(lines.at(i)); line.kind == Line::Key) {
                index.findOrAdd(line.name, i, nameAt());
                lastKey = i;
            }
    }

    // False, writing nothing, when the key must be left to setValue.
    bool write(const QString& keyName, const QString& text) {
        if (!range.found() || !plainKey(keyName))
            return false;
        const qsizetype next = range.end + qsizetype(added.size());
        const std::optional<qsizetype> at = index.findOrAdd(keyName, next, nameAt());
        if (!at) {
            added.push_back(put(keyName, text));
            return true;
        }
        // The name keeps the spelling it has in the file. One in the text being written is
        // copied before that text grows.
        const QString name = nameAt()(*at).toString();
        if (!plainKey(name))
            return false;
        if (*at < range.end)
            replaced.push_back({*at, put(name, text)});
        else
            added[std::size_t(*at - range.end)] = put(name, text);
        return true;
    }

    // Puts the written lines in place, the new ones after the section's last key.
    void finish() {
        if (added.empty() && replaced.empty())
            return;
        const QStringView kept = lines.keep(std::move(written));
        for (const auto& [line, piece] : replaced)
            lines.set(line, kept.sliced(piece.from, piece.size));
        std::vector<QStringView> views;
        views.reserve(added.size());
        for (const Piece& piece : added)
            views.push_back(kept.sliced(piece.from, piece.size));
        lines.insert(lastKey + 1, views);
    }

private:
    Piece put(QStringView name, QStringView text) {
        const qsizetype from = written.size();
        written += name;
        written += u'=';
        written += text;
        return {from, written.size() - from};
    }

    IniLines& lines;
    Range range;
    qsizetype lastKey = -1;
    IniSyntax::NameIndex index;
    QString written;
    std::vector<Piece> added;
    std::vector<std::pair<qsizetype, Piece>> replaced; // lines of the file, in the order written
};

} // namespace

void writeValues(IniLines& lines, const QString& section, const KeyValues& values) {
    const QString sectionName = singleLine(section);
    qsizetype characters = 0;
    for (const auto& [key, value] : values)
        characters += key.size() + 1 + value.size();
    qsizetype next = 0;
    while (next < values.size()) {
        SectionWriter writer(lines, sectionName, values.size() - next, characters);
        for (; next < values.size(); ++next)
            if (!writer.write(singleLine(values.at(next).first),
                              valueToWrite(values.at(next).second)))
                break;
        writer.finish();
        if (next < values.size()) {
            setValue(lines, sectionName, singleLine(values.at(next).first),
                     valueToWrite(values.at(next).second));
            ++next;
        }
    }
}

void replaceSection(IniLines& lines, const QString& section, const KeyValues& values) {
    eraseSection(lines, singleLine(section));
    writeValues(lines, section, values);
}

bool eraseSection(IniLines& lines, QStringView section) {
    const Range range = findSection(lines, section);
    if (range.found())
        lines.remove(range.header, range.end - range.header);
    return range.found();
}

} // namespace IniWriting

#include "files/IniLines.h"

#include <QStringEncoder>
#include <algorithm>

IniLines::IniLines(QString text) {
    const QStringView all = keep(std::move(text));
    const qsizetype size = all.size();
    // The next CR and the next LF, each looked for again only once passed: the search is the
    // library's vectorised one, which a loop over the characters is many times slower than.
    const auto next = [&](char16_t c, qsizetype from) {
        const qsizetype at = all.indexOf(QChar(c), from);
        return at < 0 ? size : at;
    };
    qsizetype cr = next(u'\r', 0);
    qsizetype lf = next(u'\n', 0);
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end = std::min(cr, lf);
        if (end == size)
            break;
        lines.push_back(all.sliced(start, end - start));
        start = end == cr && lf == cr + 1 ? lf + 1 : end + 1;
        if (cr < start)
            cr = next(u'\r', start);
        if (lf < start)
            lf = next(u'\n', start);
    }
    if (start < size)
        lines.push_back(all.sliced(start));
}

QStringView IniLines::keep(QString text) {
    texts.push_back(std::move(text));
    return texts.back();
}

void IniLines::insert(qsizetype at, const std::vector<QStringView>& added) {
    lines.insert(lines.begin() + at, added.begin(), added.end());
}

void IniLines::remove(qsizetype from, qsizetype count) {
    lines.erase(lines.begin() + from, lines.begin() + from + count);
}

QByteArray IniLines::toUtf8() const {
    // Each line on its own, as QString::toUtf8 converts it: nothing carries over from one line to
    // the next. One encoder for all of them, as a conversion each would cost a string each.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype characters = 0;
    qsizetype longest = 0;
    for (const QStringView line : lines) {
        characters += line.size() + 2;
        longest = std::max(longest, line.size());
    }
    // Enough for text of one byte a character, as the program's own is, without growing.
    QByteArray bytes;
    bytes.resize(characters + 2 * longest);
    qsizetype used = 0;
    for (const QStringView line : lines) {
        // Room for the line as UTF-8 at its longest.
        const qsizetype needed = used + encoder.requiredSpace(line.size()) + 2;
        if (needed > bytes.size())
            bytes.resize(std::max(needed, bytes.size() + bytes.size() / 2));
        char* const start = bytes.data() + used;
        char* end = encoder.appendToBuffer(start, line);
        // A lone surrogate: QString::toUtf8 writes "?" for it where the encoder writes U+FFFD,
        // and the file has always had the question mark.
        if (encoder.hasError()) {
            encoder.resetState();
            const QByteArray asText = line.toUtf8();
            end = std::copy(asText.cbegin(), asText.cend(), start);
        }
        *end++ = '\r';
        *end++ = '\n';
        used = end - bytes.constData();
    }
    bytes.truncate(used);
    return bytes;
}

#include "tuning/CvarConfigWriting.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/FileKind.h"
#include "files/TextFile.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/Thousandths.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

// Built from Qt's own decoder rather than typed in, so both directions agree on every byte. Qt's
// encoder is not used: what it writes for a character the code page lacks depends on the backend.
const QHash<char16_t, char>& windows1252Bytes() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> bytes;
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
            const char byte = char(b);
            const QString decoded = decoder(QByteArrayView(&byte, 1));
            if (decoded.size() == 1 && decoded.front() != QChar::ReplacementCharacter)
                bytes.insert(decoded.front().unicode(), byte);
        }
        return bytes;
    }();
    return table;
}

void throwCannotCreate(const QString& path, const QString& reason) {
    throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

} // namespace

QStringList rewriteCvarConfigLines(QStringList lines, const CvarRows& rows,
                                   const ValueTextFormat& format) {
    // Rows that name the same cvar write one value: the last one's.
    QHash<QString, qsizetype> rowOfCvar;
    QStringList cvars;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows[row].value.isEmpty())
            continue;
        const QString cvar = asciiLower(rows[row].name);
        if (!rowOfCvar.contains(cvar))
            cvars.append(cvar);
        rowOfCvar.insert(cvar, row);
    }
    QSet<QString> setByALine;
    for (QString& line : lines) {
        const QList<CvarSetting> settings = cvarSettings(line);
        // From the line's end, so that the positions of the settings before stay true.
        for (auto setting = settings.crbegin(); setting != settings.crend(); ++setting) {
            const QString cvar = asciiLower(line.sliced(setting->nameStart, setting->nameLength));
            const auto row = rowOfCvar.constFind(cvar);
            if (row == rowOfCvar.cend())
                continue;
            line.replace(setting->valueStart, setting->valueLength,
                         u'"' + DisplayToConfigText(rows[*row].value, format) + u'"');
            setByALine.insert(cvar);
        }
    }
    for (const QString& cvar : cvars)
        if (!setByALine.contains(cvar))
            lines.append(cvarConfigLine(rows[rowOfCvar.value(cvar)], format));
    return lines;
}

QByteArray encodeCvarConfig(const QStringList& lines) {
    const QHash<char16_t, char>& table = windows1252Bytes();
    QByteArray bytes;
    for (const QString& line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // A character outside the BMP is one "?", not one per surrogate.
            if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                ++i;
            bytes.append(table.value(c.unicode(), '?'));
        }
        bytes.append("\r\n");
    }
    return bytes;
}

void saveCvarConfig(const QString& path, const CvarRows& rows, const ValueTextFormat& format) {
    const FileKind kind = fileKind(path);
    const QStringList old = kind != FileKind::Missing && kind != FileKind::Folder
                                ? TextFile::readLines(path)
                                : QStringList();
    const QByteArray bytes = encodeCvarConfig(rewriteCvarConfigLines(old, rows, format));
    if (const std::optional<QString> failure = writeFileAtomically(path, bytes))
        throwCannotCreate(path, *failure);
}

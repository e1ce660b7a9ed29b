#include "tuning/CvarConfigReading.h"

#include "files/TextFile.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/DecimalNumber.h"
#include "tuning/Thousandths.h"

#include <QFileInfo>

namespace {

std::optional<QString> valueTextAfter(const QString& lowerLine, qsizetype needleLength,
                                      const ValueTextFormat& format) {
    // Counted from the line's start, not from where the needle was found: a commented-out line
    // then starts its value inside the name and normally gives no number.
    QString value = lowerLine.mid(needleLength);
    const qsizetype point = value.indexOf(u'.');
    if (point >= 0)
        value[point] = u',';
    value.remove(u'"');
    value.remove(u'\t');
    value.remove(u' ');
    const std::optional<DecimalNumber> number = DecimalNumber::read(value, u",");
    if (!number)
        return std::nullopt;
    return thousandthsDigitsToText(number->negative, number->roundedThousandths(), format);
}

} // namespace

QList<std::optional<QString>> readCvarValues(const QStringList& lines, const QStringList& names,
                                             const ValueTextFormat& format) {
    QStringList needles;
    for (const QString& name : names)
        needles.append(QStringLiteral("seta ") + asciiLower(name));
    QList<std::optional<QString>> values(names.size());
    for (const QString& line : lines) {
        const QString lower = asciiLower(line);
        for (qsizetype row = 0; row < needles.size(); ++row) {
            if (!lower.contains(needles[row]))
                continue;
            if (std::optional<QString> value = valueTextAfter(lower, needles[row].size(), format))
                values[row] = std::move(value);
        }
    }
    return values;
}

std::optional<QStringList> readCvarConfigLines(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    return TextFile::readLines(path);
}

QList<std::optional<QString>> readCvarConfig(const QString& path, const QStringList& names,
                                             const ValueTextFormat& format) {
    const std::optional<QStringList> lines = readCvarConfigLines(path);
    if (!lines)
        return QList<std::optional<QString>>(names.size());
    return readCvarValues(*lines, names, format);
}

/*
 * Works out the value text each table row shows for a config. readCvarConfig() gets the bytes and
 * hands them to readCvarValues(), which walks the settings in order and overwrites a row whenever
 * a later one holds a number. The lower-cased row names serve both to find the rows and to tell
 * cvarSettings() which bare names count as settings.
 */
#include "tuning/CvarConfigReading.h"

#include "base/FileKind.h"
#include "files/TextFile.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/DecimalNumber.h"
#include "tuning/Thousandths.h"

#include <QHash>
#include <QSet>

namespace {

std::optional<QString> displayedValue(QString value, const ValueTextFormat& format) {
    // Only the first point changes: "0.5" becomes "0,5", while "1.2.3" keeps its second point. A
    // number already written with a comma passes through as it is.
    const qsizetype point = value.indexOf(u'.');
    if (point >= 0)
        value[point] = u',';
    value.remove(u'\t');
    value.remove(u' ');
    const std::optional<DecimalNumber> number = DecimalNumber::read(value, u",");
    if (!number)
        return std::nullopt;
    return thousandthsDigitsToText(number->negative, number->roundedThousandths(), format);
}

} // namespace

QList<std::optional<QString>> readCvarValues(const ConfigText& text, const QStringList& names,
                                             const ValueTextFormat& format) {
    // Several rows may name the same cvar; each gets what the cvar ends with.
    QHash<QString, QList<qsizetype>> rowsByName;
    for (qsizetype row = 0; row < names.size(); ++row)
        rowsByName[asciiLower(names[row])].append(row);
    QList<std::optional<QString>> values(names.size());
    const QSet<QString> bareNames(rowsByName.keyBegin(), rowsByName.keyEnd());
    for (const CvarSetting& setting : cvarSettings(text, bareNames)) {
        const auto rows = rowsByName.constFind(asciiLower(setting.name));
        // A set command may name a cvar that no row asked for.
        if (rows == rowsByName.cend())
            continue;
        const std::optional<QString> value = displayedValue(setting.value, format);
        // A setting without a number leaves the earlier result alone: after "1" and then "abc" the
        // row still shows 1.
        if (!value)
            continue;
        for (qsizetype row : *rows)
            values[row] = value;
    }
    return values;
}

QList<std::optional<QString>> readCvarConfig(const QString& path, const QStringList& names,
                                             const ValueTextFormat& format) {
    const FileKind kind = fileKind(path);
    // The list returned here has one empty element per name, the same length as readCvarValues()
    // gives, so row indexes fit either result.
    if (kind == FileKind::Missing || kind == FileKind::Folder)
        return QList<std::optional<QString>>(names.size());
    return readCvarValues(ConfigText(TextFile::readBytes(path, kind, CvarConfigLimit)), names,
                          format);
}

QString pastTheGamesConfigLimit(const QString& sizeText) {
    return QStringLiteral("%1, more than the %2 bytes the game runs from a config: it would "
                          "overflow the game's command buffer, and none of it would run")
        .arg(sizeText, TextFile::byteCount(CvarConfigLimit));
}

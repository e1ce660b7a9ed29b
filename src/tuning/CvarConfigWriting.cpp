#include "tuning/CvarConfigWriting.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/FileKind.h"
#include "files/TextFile.h"
#include "tuning/ConfigCommands.h"
#include "tuning/ConfigText.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigReading.h"
#include "tuning/Thousandths.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// The settings the game runs, as lower-cased names and the values it stores.
QList<std::pair<QString, QString>> settingsOf(const ConfigText& text, const QSet<QString>& names) {
    QList<std::pair<QString, QString>> settings;
    for (const CvarSetting& setting : cvarSettings(text, names))
        settings.append({asciiLower(setting.name), setting.storedValue});
    return settings;
}

struct Replacement {
    qsizetype start;
    qsizetype end;
    QString text;
};

// What may come before the appended lines for the game to run them: a line break after a last line
// without one, then, inside a "/*" comment that the text leaves open, one of the ways to end it.
// Which way works depends on how the comment's quotes and slashes fall for the buffer and for the
// tokens, so each is tried in turn.
QStringList openingsForAppended(const ConfigText& text) {
    QString lineEnd;
    const qsizetype size = text.size();
    if (size > 0 && text.at(size - 1) != u'\n' && text.at(size - 1) != u'\r')
        lineEnd = QStringLiteral("\r\n");
    const ConfigEnd end = configEnd(text);
    if (!end.inBlockComment)
        return {lineEnd};
    const QString quote = end.oddQuotes ? QStringLiteral("\"") : QString();
    QStringList openings;
    for (const QString& closing :
         {quote + QStringLiteral("*/"), QStringLiteral("//") + quote + QStringLiteral("*/"),
          quote + QStringLiteral("//*/")})
        openings.append(lineEnd + closing + QStringLiteral("\r\n"));
    return openings;
}

} // namespace

std::optional<CvarConfigEdit> editCvarConfig(const QByteArray& old, const CvarRows& rows,
                                             const ValueTextFormat& format) {
    // Rows that name the same cvar write one value: the last one's.
    QHash<QString, qsizetype> rowOfCvar;
    QStringList cvars;
    QSet<QString> names;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QString cvar = asciiLower(rows[row].name);
        names.insert(cvar);
        if (rows[row].value.isEmpty())
            continue;
        if (!rowOfCvar.contains(cvar))
            cvars.append(cvar);
        rowOfCvar.insert(cvar, row);
    }
    QHash<QString, QString> configTexts;
    for (const QString& cvar : cvars)
        configTexts.insert(cvar, DisplayToConfigText(rows[rowOfCvar.value(cvar)].value, format));

    const ConfigText text(old);
    QList<Replacement> replacements;
    QSet<QString> setByACommand;
    for (const CvarSetting& setting : cvarSettings(text, names)) {
        const QString cvar = asciiLower(setting.name);
        const auto config = configTexts.constFind(cvar);
        if (config == configTexts.cend())
            continue;
        // A quote left open stays open, so the quotes before what follows pair as they did.
        replacements.append(
            {setting.valueStart, setting.valueEnd,
             u'"' + *config + (setting.openQuote ? QString() : QStringLiteral("\""))});
        setByACommand.insert(cvar);
    }
    QString appended;
    QList<std::pair<QString, QString>> expected = settingsOf(text, names);
    for (auto& [cvar, value] : expected)
        if (const auto config = configTexts.constFind(cvar); config != configTexts.cend())
            value = *config;
    for (const QString& cvar : cvars) {
        if (setByACommand.contains(cvar))
            continue;
        appended += cvarConfigLine(rows[rowOfCvar.value(cvar)], format) + QStringLiteral("\r\n");
        expected.append({cvar, configTexts.value(cvar)});
    }

    // The game must run the same settings as before, with the new values, and then those
    // appended.
    for (const QString& opening :
         appended.isEmpty() ? QStringList{QString()} : openingsForAppended(text)) {
        QList<Replacement> all = replacements;
        if (!appended.isEmpty())
            all.append({text.size(), text.size(), opening + appended});
        // Commands come in text order, so the replacements do too.
        QByteArray bytes;
        qsizetype copied = 0;
        for (const Replacement& r : all) {
            bytes.append(QByteArrayView(old).sliced(copied, text.byteOffset(r.start) - copied));
            bytes.append(text.encode(r.text));
            copied = text.byteOffset(r.end);
        }
        bytes.append(QByteArrayView(old).sliced(copied));
        if (settingsOf(ConfigText(bytes), names) == expected)
            return CvarConfigEdit{bytes, int(cvars.size())};
    }
    return std::nullopt;
}

int saveCvarConfig(const QString& path, const CvarRows& rows, const ValueTextFormat& format,
                   const QStringList& linkableFolders) {
    const bool anyValue = std::any_of(rows.cbegin(), rows.cend(),
                                      [](const CvarRow& row) { return !row.value.isEmpty(); });
    if (!anyValue)
        return 0;
    const FileKind kind = fileKind(path);
    QByteArray old;
    try {
        if (kind != FileKind::Missing && kind != FileKind::Folder)
            old = TextFile::readBytes(path, kind, CvarConfigLimit);
    } catch (const TextFile::TooLargeError& e) {
        throw Error(QStringLiteral("Cannot save into \"%1\": it is %2. Nothing was written.")
                        .arg(path, pastTheGamesConfigLimit(e.sizeText())));
    }
    const std::optional<CvarConfigEdit> edit = editCvarConfig(old, rows, format);
    if (!edit)
        throw Error(QStringLiteral("Cannot save into \"%1\": the game would not read the values "
                                   "as the page shows them.")
                        .arg(path));
    if (edit->bytes.size() > CvarConfigLimit)
        throw Error(
            QStringLiteral("Cannot save into \"%1\": with the page's values it would be "
                           "%2. Nothing was written.")
                .arg(path,
                     pastTheGamesConfigLimit(
                         QStringLiteral("%1 bytes").arg(TextFile::byteCount(edit->bytes.size())))));
    if (const std::optional<QString> failure =
            writeFileAtomically(path, edit->bytes, linkableFolders))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, *failure));
    return edit->values;
}

/*
 * Writes a cvar as a "seta" line, and picks out of a config's commands those that set a cvar.
 * cvarSettings() takes the commands from configCommands(), decides which token is the name and
 * treats all tokens after it as the value.
 */
#include "tuning/CvarConfigLine.h"

#include "base/Characters.h"
#include "tuning/ConfigCommands.h"
#include "tuning/Thousandths.h"

const QString CvarConfigFileName = QStringLiteral("morvex_config.cfg");

QString asciiLower(QStringView text) {
    QString lower = text.toString();
    for (QChar& c : lower)
        c = asciiLowerChar(c);
    return lower;
}

QString cvarConfigLine(const CvarRow& row, const ValueTextFormat& format) {
    return QStringLiteral("seta ") + asciiLower(row.name) + QStringLiteral(" \"") +
           DisplayToConfigText(row.value, format) + u'"';
}

namespace {

bool isSetCommand(const QString& word) {
    const QString lower = asciiLower(word);
    return lower == u"set" || lower == u"seta" || lower == u"setu" || lower == u"sets";
}

} // namespace

QList<CvarSetting> cvarSettings(const ConfigText& text, const QSet<QString>& bareNames) {
    QList<CvarSetting> settings;
    for (const ConfigCommand& command : configCommands(text)) {
        const QList<ConfigToken>& tokens = command.tokens;
        // The game looks for a command of that name before it looks for a cvar.
        qsizetype nameToken = -1;
        if (isSetCommand(tokens.front().text))
            nameToken = 1;
        else if (bareNames.contains(asciiLower(tokens.front().text)))
            nameToken = 0;
        // The name needs at least one token after it: "seta name" has two tokens where three are
        // needed, and a bare name alone has one where two are needed.
        if (nameToken < 0 || tokens.size() < nameToken + 2)
            continue;
        const ConfigToken& value = tokens.at(nameToken + 1);
        QStringList stored;
        for (qsizetype t = nameToken + 1; t < tokens.size(); ++t)
            stored.append(tokens.at(t).text);
        // For the tokens seta, name, 1 and 2, the value is "1", the stored value is "1 2", and the
        // units run from the start of 1 to the end of 2.
        settings.append({tokens.at(nameToken).text, value.start, tokens.back().end,
                         tokens.back().openQuote, value.text, stored.join(u' ')});
    }
    return settings;
}

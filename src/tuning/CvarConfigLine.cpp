#include "tuning/CvarConfigLine.h"

#include "base/Characters.h"
#include "tuning/Thousandths.h"

#include <optional>

const QString CvarConfigFileName = QStringLiteral("morvex_config.cfg");

QString asciiLower(QStringView text) {
    QString lower = text.toString();
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

QString cvarConfigLine(const CvarRow& row, const ValueTextFormat& format) {
    return QStringLiteral("seta ") + asciiLower(row.name) + QStringLiteral(" \"") +
           DisplayToConfigText(row.value, format) + u'"';
}

namespace {

struct Command {
    qsizetype start;
    qsizetype end;
};

// A quote opened in one command and left open runs to the line's end, so quotes stay paired
// across the commands before it.
QList<Command> commandsOf(const QString& line) {
    QList<Command> commands;
    qsizetype start = 0;
    bool quoted = false;
    qsizetype i = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u';') {
            commands.append({start, i});
            start = i + 1;
        } else if (!quoted && c == u'/' && i + 1 < line.size() && line.at(i + 1) == u'/') {
            break;
        }
    }
    commands.append({start, i});
    return commands;
}

qsizetype skipBlanks(const QString& line, qsizetype i, qsizetype end) {
    while (i < end && isBlank(line.at(i)))
        ++i;
    return i;
}

std::optional<CvarSetting> settingOf(const QString& line, Command command) {
    const qsizetype end = command.end;
    qsizetype i = skipBlanks(line, command.start, end);
    const qsizetype keyword = i;
    while (i < end && !isBlank(line.at(i)))
        ++i;
    const QString word = asciiLower(QStringView(line).sliced(keyword, i - keyword));
    if ((word != u"seta" && word != u"set") || i == end)
        return std::nullopt;
    i = skipBlanks(line, i, end);
    if (i == end)
        return std::nullopt;
    CvarSetting setting;
    setting.nameStart = i;
    while (i < end && !isBlank(line.at(i)) && line.at(i) != u'"')
        ++i;
    setting.nameLength = i - setting.nameStart;
    i = skipBlanks(line, i, end);
    if (i == end)
        return std::nullopt;
    setting.valueStart = i;
    if (line.at(i) == u'"') {
        const qsizetype close = line.indexOf(u'"', i + 1);
        const qsizetype textEnd = close >= 0 && close < end ? close : end;
        setting.value = line.sliced(i + 1, textEnd - i - 1);
        i = textEnd < end ? textEnd + 1 : end;
    } else {
        while (i < end && !isBlank(line.at(i)) && line.at(i) != u'"')
            ++i;
        setting.value = line.sliced(setting.valueStart, i - setting.valueStart);
    }
    setting.valueLength = i - setting.valueStart;
    return setting;
}

} // namespace

QList<CvarSetting> cvarSettings(const QString& line) {
    QList<CvarSetting> settings;
    for (const Command& command : commandsOf(line))
        if (std::optional<CvarSetting> setting = settingOf(line, command))
            settings.append(std::move(*setting));
    return settings;
}

/*
 * Cuts console commands into words and finds the value a command line sets for one cvar.
 * startupCvar passes what the engine runs of each command through commandWords and judges the
 * words alone.
 */
#include "launch/StartupCvars.h"

namespace {

bool isBlank(QChar c) {
    // Control characters such as tab and newline count as blanks too.
    return c.unicode() <= u' ';
}

} // namespace

QStringList commandWords(QStringView command) {
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = command.size();
    while (i < n) {
        while (i < n && isBlank(command[i]))
            ++i;
        if (i >= n)
            break;
        if (command.mid(i).startsWith(u"//"))
            break;
        if (command.mid(i).startsWith(u"/*")) {
            const qsizetype end = command.indexOf(u"*/", i + 2);
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        if (command[i] == u'"') {
            const qsizetype end = command.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the command, and "" gives an empty word that
            // still counts.
            words << command.mid(i + 1, (end < 0 ? n : end) - i - 1).toString();
            i = end < 0 ? n : end + 1;
            continue;
        }
        const qsizetype start = i;
        // A quote inside a word does not end it: ab"c d" gives ab"c and d".
        while (i < n && !isBlank(command[i]) && !command.mid(i).startsWith(u"//") &&
               !command.mid(i).startsWith(u"/*"))
            ++i;
        words << command.mid(start, i - start).toString();
    }
    return words;
}

std::optional<QString> startupCvar(const EngineCommandLine& line, QStringView name,
                                   EngineFamily engine) {
    std::optional<QString> value;
    for (const EngineCommand& command : line.commands) {
        if (command.runs.isEmpty())
            continue;
        const QStringList words = commandWords(command.runs);
        if (words.size() < 2)
            continue;
        const bool isSet = engine == EngineFamily::Quake3e
                               ? words[0].compare(u"set", Qt::CaseInsensitive) == 0
                               : words[0] == u"set";
        // No early return, so a later command overrides. "set name" without a value gives an empty
        // string, which differs from nothing.
        if (isSet && words[1].compare(name, Qt::CaseInsensitive) == 0)
            value = words.size() > 2 ? words[2] : QString();
    }
    return value;
}

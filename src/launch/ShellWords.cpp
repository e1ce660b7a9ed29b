#include "launch/ShellWords.h"

#include <algorithm>

namespace {

// Leaves out "=" (a first word "a=b" is an assignment), "~" (expanded at a word's start) and every
// character outside ASCII, whose reading depends on the terminal's locale.
bool isSafeBare(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"_-+./:,@%").contains(c);
}

} // namespace

QString shellQuoted(const QString& word) {
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), isSafeBare))
        return word;
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString shellCommandLine(const QString& program, const QStringList& arguments) {
    QString line = shellQuoted(program);
    for (const QString& argument : arguments)
        line += u' ' + shellQuoted(argument);
    return line;
}

#include "launch/CommandLineSplit.h"

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

} // namespace

// Follows the C runtime's rules since 2008, which differ from shells and from older runtimes:
// backslashes matter only before a quote, and "" inside quotes is a literal quote that keeps
// the quoting open.
QStringList splitCommandLine(const QString& text) {
    // A Windows command line is a C string: a NUL ends it.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QStringView line = QStringView(text).first(nul < 0 ? text.size() : nul);
    const qsizetype size = line.size();
    // Reading past the end gives NUL, like the C string the runtime walks.
    const auto at = [&](qsizetype i) { return i < size ? line.at(i) : QChar(u'\0'); };
    QStringList arguments;
    qsizetype i = 0;
    for (;;) {
        while (i < size && isBlank(line.at(i)))
            ++i;
        if (i >= size)
            return arguments;
        QString argument;
        bool quoted = false;
        for (;;) {
            qsizetype backslashes = 0;
            while (at(i) == u'\\') {
                ++i;
                ++backslashes;
            }
            bool copy = true;
            if (at(i) == u'"') {
                if (backslashes % 2 == 0) {
                    if (quoted && at(i + 1) == u'"') {
                        ++i;
                    } else {
                        copy = false;
                        quoted = !quoted;
                    }
                }
                backslashes /= 2;
            }
            argument.append(QString(backslashes, u'\\'));
            if (i >= size || (!quoted && isBlank(line.at(i))))
                break;
            if (copy)
                argument.append(line.at(i));
            ++i;
        }
        arguments.append(argument);
    }
}

/*
 * Cuts a text into arguments in one pass, by turns skipping blanks and taking what stands between
 * them.
 */
#include "launch/CommandLineSplit.h"

#include "base/Characters.h"

QStringList splitCommandLine(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QStringView line = QStringView(text).first(nul < 0 ? text.size() : nul);
    QStringList arguments;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line.at(i)))
            ++i;
        const qsizetype begin = i;
        while (i < line.size() && !isBlank(line.at(i)))
            ++i;
        // Blanks at the end leave nothing to take, so no empty argument is added.
        if (i > begin)
            arguments.append(line.sliced(begin, i - begin).toString());
    }
    return arguments;
}

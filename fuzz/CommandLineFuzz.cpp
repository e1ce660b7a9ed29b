// The typed command-line text as the engine receives it: whatever the player typed, the engine
// rebuilds exactly that text from the arguments (runs of blanks made one), the ioquake3 way (an
// argument holding a space quoted) and the plain way alike.
#include "FuzzInput.h"
#include "launch/CommandLineSplit.h"

#include <cstdio>
#include <cstdlib>

namespace {

QString collapsedBlanks(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    QString out;
    bool blank = false;
    for (QChar c : QStringView(text).first(nul < 0 ? text.size() : nul)) {
        if (c == u' ' || c == u'\t') {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(bytesOf(data, size));
    const QStringList arguments = splitCommandLine(text);
    QString ioquake3;
    for (const QString& argument : arguments) {
        FUZZ_CHECK(!argument.isEmpty());
        if (!ioquake3.isEmpty())
            ioquake3 += u' ';
        ioquake3 += argument.contains(u' ') ? u'"' + argument + u'"' : argument;
    }
    FUZZ_CHECK(ioquake3 == collapsedBlanks(text));
    FUZZ_CHECK(arguments.join(u' ') == ioquake3);
    return 0;
}

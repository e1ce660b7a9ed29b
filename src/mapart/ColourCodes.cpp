#include "mapart/ColourCodes.h"

QString withoutColourCodes(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'^' && i + 1 < text.size() && text[i + 1] != u'^') {
            // The game skips one byte after "^"; a character outside ASCII is skipped whole here,
            // since the part of it that the game would leave is no character at all.
            ++i;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            continue;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        out.append(c);
    }
    return out;
}

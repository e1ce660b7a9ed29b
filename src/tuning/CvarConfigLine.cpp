#include "tuning/CvarConfigLine.h"

#include "tuning/Thousandths.h"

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

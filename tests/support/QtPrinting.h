#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// How failing checks print Qt strings: as text, not as storage. Included into every test file by
// the build, so all of them agree on one printer for each type.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list.at(i), out);
    }
    *out << '}';
}

#pragma once

#include "files/IniLines.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <utility>

// What IniFile's writes do to the lines of a file in memory, by the rules its header tells.
namespace IniWriting {

using KeyValues = QList<std::pair<QString, QString>>;

// Each pair in order, as one write each: the key's line replaced in place, otherwise a new line
// after the section's last key, otherwise the section added at the end. Takes time in proportion
// to the lines and the pairs, not to their product.
void writeValues(IniLines& lines, const QString& section, const KeyValues& values);
// The first section of the name removed, then the pairs written.
void replaceSection(IniLines& lines, const QString& section, const KeyValues& values);
// Whether there was a section of the name to remove.
bool eraseSection(IniLines& lines, QStringView section);

} // namespace IniWriting

#pragma once

#include "tuning/CvarRow.h"
#include "tuning/ValueTextFormat.h"

#include <QString>
#include <QStringView>

// The "seta" lines of a mod's cvar config, as the page writes them and as the game executes them.

// The file of a mod folder that the page reads and writes.
extern const QString CvarConfigFileName;

// Cvar names match regardless of the letter case of A to Z only, as the game compares them; other
// letters keep their case, whatever the locale.
QString asciiLower(QStringView text);

// seta <name in lower case> "<config text of the value>"
QString cvarConfigLine(const CvarRow& row, const ValueTextFormat& format);

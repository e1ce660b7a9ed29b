#pragma once

#include <QString>
#include <QStringList>

// Splits a parameter text into arguments the way the Microsoft C runtime splits a Windows command
// line, so the engine receives here the same arguments it would receive on its home platform.
// Written by hand: no library on this platform implements these rules.
QStringList splitCommandLine(const QString& text);

#pragma once

#include <QString>

// Whether a file in the game folder is a program the player can start: engines on this platform
// carry no ".exe", so an executable file that is an ELF program (not a shared library) or a script
// with "#!" counts.
bool isProgramFile(const QString& path);

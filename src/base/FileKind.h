#pragma once

#include <QString>

// What stands at a path, symbolic links followed. The readers differ in what they accept (a FIFO is
// refused with an error by some and treated as missing by others), so they ask this one question
// and decide themselves.
enum class FileKind { Missing, Folder, Regular, Other };

FileKind fileKind(const QString& path);

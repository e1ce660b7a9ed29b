#pragma once

#include "launch/StartPlan.h"

#include <QString>
#include <optional>

// What Start will run, as the engine reads it, for the tip on Start: the engine's path, then each
// command the engine cuts from its command line (see engineCommands), one a line and numbered, the
// map command file's content after the command that runs it, an empty command as "(empty)", a long
// command shortened in its middle so that no line passes tipLineLength, and each command the
// engine's limits drop or damage marked with why. "Copy command line" keeps everything whole.
inline constexpr qsizetype tipLineLength = 100;

QString engineStartTip(const StartPlan& plan);

// The question Start asks before a start whose commands the engine would not all run: what would
// be lost, the map command first, and why; nothing when every command runs as intended. The window
// answers it with "Start anyway" or "Cancel".
std::optional<QString> engineLossQuestion(const StartPlan& plan);

#pragma once

#include "launch/StartPlan.h"

#include <QString>

// The plan as the player reads it before starting: the program's path, each argument on a line of
// its own, and, when a map command file is written, a blank line, which file it is and its content.
// An argument is never empty, so the blank line cannot be mistaken for one.
QString startDescription(const StartPlan& plan);

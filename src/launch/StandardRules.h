#pragma once

#include <QString>

// The fixed settings behind "Load standart rules": the physics, frame timing and record-name format
// that make runs comparable, passed to the engine ahead of the player's own configs.
extern const QString StandardRules;

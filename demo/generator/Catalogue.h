#pragma once

#include <QByteArray>

// The text of cvarlist.ini: the cvars the launcher offers to tune, with their bounds, step and a
// description in which the two characters \n mark a line break.
QByteArray cvarCatalogue();

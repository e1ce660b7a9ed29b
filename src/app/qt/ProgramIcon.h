#pragma once

#include <QIcon>

// The program's icon at every size it is drawn in, from the pixels built into the program; a
// picture missing from the program is left out.
QIcon programIcon();

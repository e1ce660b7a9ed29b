#pragma once

#include <QIcon>

// The window's icon from the pictures built into the program, at the sizes window managers draw a
// window's icon (title bar, task bar, switcher: up to 64 pixels at the screen's density); larger
// pictures come from the menu entry's icon. Each size a window carries is converted and sent to
// the X server as the window is made: 128 and 256 pixels took about 8 ms of the start. A picture
// missing from the program is left out.
QIcon programIcon(qreal devicePixelRatio);

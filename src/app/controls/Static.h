#pragma once

#include "app/controls/Control.h"

// A label or group box: drawn with its caption, holds no state the window's logic uses.
class Static : public Control {};

// The file-open dialog's settings; it is not on screen until the window asks the user for files.
struct OpenDialog {
    QString filter = QStringLiteral("cfg files|*.cfg");
    QString defaultExtension = QStringLiteral(".cfg");
    bool multiSelect = true;
};

#pragma once

#include "app/TMForm.h"

#include <QString>
#include <QStringList>

// What the window shows, read the way a test compares it.

// The texts of the checked items, in list order.
QStringList checkedItems(const ItemList& list);

// The folder of the mod selected in ModList; empty when none is.
QString selectedModFolder(const TMForm& form);

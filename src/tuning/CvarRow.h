#pragma once

#include <QList>
#include <QString>

// One cvar of the tuning page's table as Load fills it and Save writes it: the name as the
// catalogue spells it and the displayed value text.
struct CvarRow {
    QString name;
    QString value;
};

using CvarRows = QList<CvarRow>;

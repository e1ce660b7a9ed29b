/*
 * Reads the checked items and the selected mod as plain strings.
 */
#include "support/FormState.h"

QStringList checkedItems(const ItemList& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        if (list.isChecked(i))
            names.append(list.item(i));
    return names;
}

QString selectedModFolder(const TMForm& form) {
    // value() gives an empty string for an index outside the list.
    return form.mods.folders().value(form.mods.ModList.itemIndex());
}

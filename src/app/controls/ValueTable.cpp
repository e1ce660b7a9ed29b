/*
 * Stores the rows of a two-column table and guards both row access and row selection. Reads and
 * writes of a row by its index go through at(), which throws outside the table, while a selection
 * outside it is silently ignored. Setters call changed() only when the stored value differs.
 * Program and user selections meet in select(), where the handler can veto the move.
 */
#include "app/controls/ValueTable.h"

#include "base/Error.h"

// The empty second row makes the initial current row, 1, valid from the start.
ValueTable::ValueTable(const QString& keyTitle, const QString& valueTitle)
    : rows{{keyTitle, valueTitle, false}, {QString(), QString(), false}} {}

const ValueTable::Row& ValueTable::at(int row) const {
    if (row < 0 || row >= rowCount())
        throw Error(QStringLiteral("Grid index out of range"));
    return rows.at(row);
}

ValueTable::Row& ValueTable::at(int row) {
    if (row < 0 || row >= rowCount())
        throw Error(QStringLiteral("Grid index out of range"));
    return rows[row];
}

const QString& ValueTable::key(int row) const {
    return at(row).key;
}
const QString& ValueTable::value(int row) const {
    return at(row).value;
}

void ValueTable::setKey(int row, const QString& text) {
    Row& r = at(row);
    if (r.key != text) {
        r.key = text;
        changed(Text);
    }
}

void ValueTable::setValue(int row, const QString& text) {
    Row& r = at(row);
    if (r.value != text) {
        r.value = text;
        changed(Text);
    }
}

bool ValueTable::isPlaceholder(int row) const {
    return at(row).placeholder;
}

void ValueTable::setPlaceholder(int row, bool on) {
    Row& r = at(row);
    if (r.placeholder != on) {
        r.placeholder = on;
        changed();
    }
}

void ValueTable::appendRow(const QString& key, const QString& value) {
    rows.append({key, value, false});
    changed(Items);
}

void ValueTable::select(int column, int row) {
    // The title row is fixed: it can never become the current row.
    if (row < 1 || row >= rowCount())
        return;
    bool allow = true;
    if (onSelectCell)
        onSelectCell(column, row, allow);
    // The handler has run while currentRow() still gave the old row; for the current row it runs
    // but nothing changes.
    if (allow && row != current) {
        current = row;
        changed(Index);
    }
}

void ValueTable::setCurrentRow(int row) {
    if (row != current)
        select(1, row);
}

void ValueTable::userSelect(int column, int row) {
    select(column, row);
}

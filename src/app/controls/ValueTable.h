#pragma once

#include "app/controls/Control.h"

#include <QList>
#include <QString>
#include <functional>

// A two-column table of key and value texts under a title row (row 0). Whole rows are selected;
// moving the current row, by the user or from the program, first asks the select handler, which
// may refuse the move.
class ValueTable : public Control {
public:
    ValueTable(const QString& keyTitle, const QString& valueTitle);

    int rowCount() const { return int(rows.size()); }
    // Throws for a row outside the table.
    const QString& key(int row) const;
    const QString& value(int row) const;
    void setKey(int row, const QString& text);
    void setValue(int row, const QString& text);
    // A value that stands in for one not given (drawn apart from given values); off when a row
    // is made.
    bool isPlaceholder(int row) const;
    void setPlaceholder(int row, bool on);
    void appendRow(const QString& key, const QString& value);

    int currentRow() const { return current; }
    // From the program: runs the select handler when the row differs from the current one.
    void setCurrentRow(int row);
    // A user's selection: runs the select handler even for the current row.
    void userSelect(int column, int row);

    // Arguments: column, row to be selected, and whether to allow the move (on when called).
    std::function<void(int, int, bool&)> onSelectCell;

private:
    struct Row {
        QString key;
        QString value;
        bool placeholder = false;
    };
    Row& at(int row);
    const Row& at(int row) const;
    void select(int column, int row);

    QList<Row> rows;
    int current = 1;
};

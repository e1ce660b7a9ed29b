#pragma once

#include "app/Collation.h"
#include "app/controls/Control.h"
#include "base/Error.h"

#include <QList>
#include <QStringList>

// The items of a list control, each with a check mark (off when added), and the item index.
// A sorted list keeps its items in the collation's order: an added item goes to its place and the
// selected item stays selected. Setting anything from the program runs no handler.
class ItemList : public Control {
public:
    explicit ItemList(const Collation* sortOrder = nullptr) : order(sortOrder) {}

    bool isSorted() const { return order != nullptr; }
    int count() const { return int(texts.size()); }
    const QStringList& items() const { return texts; }
    // Throws "List index out of bounds (%d)" for an index outside the list.
    const QString& item(int index) const;
    // That error, for what reads a list's selection without the list at hand.
    static Error indexError(int index);

    int itemIndex() const { return selected; }
    // An index outside the list leaves nothing selected (-1).
    void setItemIndex(int index);

    // Returns the index the item got.
    int add(const QString& text);
    // Adds many items at once; a sorted list sorts them once and merges, never item by item.
    // Each item may bring a tag (newTags parallel to newTexts), which stays with it wherever the
    // sorting places it; without, items are tagged -1.
    void addAll(const QStringList& newTexts, const QList<qint32>& newTags = {});
    // Unsorted lists only; 0 <= index <= count.
    void insert(int index, const QString& text);
    void remove(int index);
    void clear();

    // The number the program keeps with the item: -1 unless addAll gave one.
    qint32 tag(int index) const;

    bool isChecked(int index) const;
    void setChecked(int index, bool on);

    // A text that sorts ahead of every other item, whatever the collation says.
    void setPinnedFirst(const QString& text) { pinned = text; }

private:
    void checkIndex(int index) const;
    bool less(const QString& a, const QString& b) const;

    const Collation* order;
    QString pinned;
    QStringList texts;
    QList<bool> checks;
    QList<qint32> tags;
    int selected = -1;
};

// A list box: a single selection, clicks run the click handler.
class ListBox : public ItemList {
public:
    using ItemList::ItemList;
};

// A list box whose items carry check marks.
class CheckListBox : public ItemList {
public:
    using ItemList::ItemList;
};

// A drop-down list: the shown text is always the selected item's; the user cannot type.
class DropDownList : public ItemList {
public:
    using ItemList::ItemList;
    QString text() const { return itemIndex() < 0 ? QString() : items().at(itemIndex()); }
};

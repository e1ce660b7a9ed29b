/*
 * Copies the map names out of MapBox into rows, and keeps in shown the positions in rows that pass
 * the filter. A row number from outside thus goes through shown to rows, and from there to an
 * index in MapBox. load() comes first and again after MapBox is refilled, since rows keep indexes
 * into it.
 */
#include "app/MapBrowserList.h"

#include "mapart/ColourCodes.h"

#include <algorithm>

namespace {

QString searchText(const QString& name, const QString& title) {
    QString text = withoutColourCodes(name).toCaseFolded();
    if (!title.isEmpty()) {
        // A character no typed text holds keeps a match from reaching across both.
        text += u'\n';
        text += title.toCaseFolded();
    }
    return text;
}

} // namespace

MapBrowserList::MapBrowserList(MapChoice& maps) : maps(maps) {}

void MapBrowserList::load() {
    rows.clear();
    shown.clear();
    filterText.clear();
    folded.clear();
    const ItemList& box = maps.MapBox;
    if (!maps.listed())
        return;
    rows.reserve(std::size_t(box.count()));
    // Item 0 is the placeholder, so the first row has index 1.
    for (int index = 1; index < box.count(); ++index) {
        Row row{index, {}, {}, {}};
        fillTitle(row);
        rows.push_back(std::move(row));
    }
    shown.resize(rows.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = int(i);
}

void MapBrowserList::fillTitle(Row& row) const {
    const QString& name = maps.MapBox.item(row.index);
    // Asking for a title also starts the scan; until it is done there is none, and the row is
    // found by its name alone.
    if (const std::optional<MapTitle> title = maps.art.title(name)) {
        row.title = withoutColourCodes(title->longname());
        row.kinds = title->types();
        if (row.kinds.isEmpty())
            row.kinds = title->style();
    }
    row.search = searchText(name, row.title);
}

void MapBrowserList::refreshTitles() {
    for (Row& row : rows)
        fillTitle(row);
    const QString text = std::exchange(filterText, QString());
    // With folded empty, setFilter() searches all rows: a title that has just come may match in a
    // row hidden so far.
    folded.clear();
    setFilter(text);
}

void MapBrowserList::setFilter(const QString& text) {
    const QString next = withoutColourCodes(text).toCaseFolded();
    // A longer text matches a part of what the shorter one did: only that part is searched.
    const bool narrowing = next.contains(folded);
    filterText = text;
    if (next.isEmpty()) {
        shown.resize(rows.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i] = int(i);
    } else if (narrowing && !folded.isEmpty()) {
        // From "dm" to "dm1", say, a row without "dm" cannot hold "dm1".
        std::erase_if(shown, [&](int i) { return !rows[std::size_t(i)].search.contains(next); });
    } else {
        shown.clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].search.contains(next))
                shown.push_back(int(i));
    }
    folded = next;
}

const QString& MapBrowserList::name(int row) const {
    return maps.MapBox.item(mapIndex(row));
}

int MapBrowserList::rowOfMapIndex(int index) const {
    // Rows are in MapBox's order, and so are the shown ones.
    const auto found =
        std::lower_bound(shown.cbegin(), shown.cend(), index,
                         [&](int i, int wanted) { return rows[std::size_t(i)].index < wanted; });
    // With indexes 2, 5 and 9 shown, 5 gives row 1, while 6 lands on 9 and gives -1.
    if (found == shown.cend() || rows[std::size_t(*found)].index != index)
        return -1;
    return int(found - shown.cbegin());
}

// The row counts shown maps only, so it must be below count() and holds only until the filter
// changes.
void MapBrowserList::pick(int row) {
    maps.MapBox.setItemIndex(mapIndex(row));
}

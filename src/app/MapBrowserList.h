#pragma once

#include "app/MapChoice.h"

#include <QString>
#include <vector>

// The maps of the last Get as the map browser lists them: each with its title and game types or
// style, and a filter over name and title that ignores case and colour codes. Filtering is one
// pass over texts folded once per opening, so that it keeps up with typing at tens of thousands
// of maps; where a map comes from is asked of the map choice only for the rows shown.
class MapBrowserList {
public:
    explicit MapBrowserList(MapChoice& maps);

    // Takes the listed maps of MapBox (every item but the placeholder) and drops the filter.
    void load();
    // Takes the titles again, as they come after the list; the filter stays.
    void refreshTitles();

    // Shows only the maps whose name or title holds text, case and colour codes ignored; an empty
    // text shows every map.
    void setFilter(const QString& text);
    const QString& filter() const { return filterText; }

    // The rows the filter lets through, in MapBox's order.
    int count() const { return int(shown.size()); }
    // For a row shown: its index in MapBox, its name, title (colour codes removed), its arena's
    // game types or its DeFRaG style, and where it comes from.
    int mapIndex(int row) const { return rows[std::size_t(shown[std::size_t(row)])].index; }
    const QString& name(int row) const;
    const QString& title(int row) const { return at(row).title; }
    const QString& kinds(int row) const { return at(row).kinds; }
    QString source(int row) const { return maps.mapSource(mapIndex(row)); }
    // The row shown of the map at index in MapBox; -1 when the filter hides it or it is not listed.
    int rowOfMapIndex(int index) const;

    // Selects the map of the row in MapBox.
    void pick(int row);

private:
    struct Row {
        int index;
        QString title;
        QString kinds;
        QString search; // name and title, folded, without colour codes
    };
    const Row& at(int row) const { return rows[std::size_t(shown[std::size_t(row)])]; }
    void fillTitle(Row& row) const;

    MapChoice& maps;
    std::vector<Row> rows;
    std::vector<int> shown;
    QString filterText;
    QString folded; // filterText as it is compared
};

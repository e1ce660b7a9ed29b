// The Get button: every map the game can load for the selected mod, and where each comes from.
#include "app/MapChoice.h"

#include "base/Error.h"
#include "mapnames/FirstMapOrigins.h"
#include "mapnames/ListedArt.h"
#include "mapnames/MapList.h"
#include "mapnames/MapName.h"
#include "mapnames/MapOrigins.h"
#include "mapnames/StoredMapName.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <optional>

MapChoice::MapChoice(const QString& workingFolder, const QString& programFolder,
                     const QString& cacheFolder, const Collation* collation)
    : MapBox(collation), MapIndex(cacheFolder, programFolder), art(workingFolder, programFolder),
      WorkingFolder(workingFolder), ProgramFolder(programFolder) {
    MapBox.setPinnedFirst(MapListPlaceholder);
    forgetMaps();
}

void MapChoice::forgetMaps() {
    // What the last Get showed is gone, and its names need not stay in memory.
    // Dropped, not cleared: clearing a list that shares its data allocates a new one as large.
    shownMaps = {};
    shownItems = {};
    remembered.reset();
    listedByGet = false;
    art.clear();
    MapBox.clear();
    MapBox.add(MapListPlaceholder);
    MapBox.setItemIndex(0);
}

void MapChoice::showRemembered(const Remembered& map) {
    forgetMaps();
    MapBox.setItemIndex(MapBox.add(map.name));
    remembered = map;
}

std::optional<MapChoice::Remembered> MapChoice::chosenMap() const {
    const int index = MapBox.itemIndex();
    if (index <= 0 || index >= MapBox.count())
        return std::nullopt;
    std::optional<QByteArray> gameName = storedGameName(index);
    if (!gameName)
        return std::nullopt;
    return Remembered{MapBox.item(index), *std::move(gameName)};
}

void MapChoice::GetButtonClick(const std::optional<QString>& modFolder) {
    // The remembered map stays the player's choice while the listing still has it.
    const std::optional<QString> keep =
        remembered && MapBox.itemIndex() > 0 ? std::optional(remembered->name) : std::nullopt;
    remembered.reset();
    // Read here rather than at start-up: a run in which the player never presses Get never
    // reads it.
    MapIndex.readInto(MapNames);
    // The last Get's index shares the cache's folders until it is written: changing them before
    // would copy tens of thousands of entries.
    MapIndex.finishWriting();
    const QString base = baseGame;
    // Where the game looks for a file, worked out once: the listing, the titles and pictures and
    // the tips all follow it.
    const SearchPath path = SearchPath::forGame(WorkingFolder, ProgramFolder, base, modFolder,
                                                searchHome, searchEngine);
    MapListing listing;
    listMaps(path, listing, &MapNames);
    // No mod is selected only when the mod list is empty.
    const std::optional<Error> noMod =
        modFolder ? std::nullopt : std::optional<Error>(ItemList::indexError(-1));
    MapIndex.writeFrom(MapNames);
    // Pressed again with nothing changed, the drop-down already holds exactly these maps: sorting
    // tens of thousands of names and refilling the view again would cost more than the listing.
    // The entries keep their places among the sources, so only the sources are taken: an archive
    // renamed shows its new name, and comparing tens of thousands of archive names is saved.
    if (listing.names == shownMaps.names && listing.origins == shownMaps.origins &&
        listing.failures == shownMaps.failures && MapBox.items().isSharedWith(shownItems)) {
        MapBox.setItemIndex(0);
        shownMaps.sources = std::move(listing.sources);
    } else {
        forgetMaps();
        // Sorted once: tens of thousands of names must not be placed one by one.
        MapBox.addAll(listing.names, listing.origins);
        // Moved, not copied: a copy would touch each of tens of thousands of archive names.
        shownMaps = std::move(listing);
        shownItems = MapBox.items();
        // What the listing read of levelshots/ and scripts/, taken now: the next Get changes the
        // cache it comes from.
        art.rescan(path, listedArt(shownMaps));
    }
    listedByGet = true;
    if (keep)
        if (const qsizetype at = MapBox.items().indexOf(*keep); at > 0)
            MapBox.setItemIndex(int(at));
    const QStringList& failures = shownMaps.failures;
    if (!failures.isEmpty())
        throw Error(noMod ? failureReport(failures) + u'\n' + noMod->message()
                          : failureReport(failures));
    if (noMod)
        throw *noMod;
}

namespace {

// A path in the player's home folder as players write it: "~/.q3a/baseq3/x.pk3".
QString shortenedHome(const QString& path) {
    const QString home = qEnvironmentVariable("HOME");
    if (home.size() > 1 && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString placeOf(const MapOrigin& origin) {
    // What the game downloaded from servers sits in the home folder; the player should know that
    // the copy there is not the one installed.
    const QString file = origin.inHome
                             ? QStringLiteral("downloaded, in ") + shortenedHome(origin.file)
                             : origin.file;
    if (!origin.problem.isEmpty())
        return file + QStringLiteral(" (could not be read again: ") + origin.problem + u')';
    if (origin.entry.isEmpty())
        return file;
    return file + QStringLiteral(": ") + origin.entry;
}

// A place among several, with the marks of the copy the game loads and of the entry asked about.
QString placeLine(const MapOrigin& origin) {
    QString line = placeOf(origin);
    if (origin.loaded)
        line += QStringLiteral("  \u2190 the game loads this one");
    if (origin.listed)
        line +=
            origin.loaded ? QStringLiteral(", this entry") : QStringLiteral("  \u2190 this entry");
    return line;
}

// Counts of places run to the hundred thousands; the tip's words are English, and so are its
// digit groups.
QString countText(qsizetype count) {
    return QLocale(QLocale::English).toString(qlonglong(count));
}

} // namespace

QString MapChoice::mapOrigin(int index, QDeadlineTimer readUntil) const {
    if (remembered && index > 0 && index < MapBox.count())
        return QStringLiteral(
            "Chosen at the last start of this mod\nPress Get to list the maps and "
            "see where it comes from");
    if (index <= 0 || index >= MapBox.count() || !shownMaps.sources.contains(MapBox.tag(index)))
        return {};
    const QString& name = MapBox.item(index);
    const qint32 own = MapBox.tag(index);
    // Found again from the listed entries, not kept per name: a Get must not pay for tooltips.
    std::vector<ListedEntry> listed;
    const QStringList& items = MapBox.items();
    for (int i = 1; i < MapBox.count(); ++i)
        if (sameMapForArchives(items.at(i), name))
            listed.push_back({MapBox.tag(i), items.at(i) == name});
    const MapSources& sources = shownMaps.sources;
    const FirstOrigins found = findFirstMapOrigins(
        sources, name, own, listed, placesShown, [&](qint32 source, qsizetype keep) {
            return originReads.placesIn(sources.pathOf(source), name, keep, readUntil);
        });
    const std::vector<MapOrigin>& origins = found.origins;
    if (!found.pending.isEmpty()) {
        QStringList lines{found.total == 1 ? QStringLiteral("In the archive")
                                           : QStringLiteral("Found %1 times, in the order the "
                                                            "game searches:")
                                                 .arg(countText(found.total))};
        for (const MapOrigin& origin : origins)
            lines << placeLine(origin);
        lines << QStringLiteral("Reading ") + found.pending + QStringLiteral(" again\u2026");
        return lines.join(u'\n');
    }

    // Every first line is plain words: a tooltip whose first line looks like a tag is taken for
    // rich text, and paths and map names may hold "<".
    if (found.complete && origins.empty())
        return QStringLiteral("No longer found where it was listed:\n") +
               shownMaps.sources.pathOf(own);
    QStringList lines;
    bool anyLoaded = false;
    if (found.complete && origins.size() == 1) {
        const MapOrigin& origin = origins.front();
        anyLoaded = origin.loaded;
        const QString archive = origin.inHome ? QStringLiteral("Downloaded, in the archive")
                                              : QStringLiteral("In the archive");
        const QString file = origin.inHome ? shortenedHome(origin.file) : origin.file;
        if (!origin.problem.isEmpty())
            lines << archive << placeOf(origin);
        else if (origin.entry.isEmpty())
            lines << (origin.inHome ? QStringLiteral("Downloaded, a loose file")
                                    : QStringLiteral("Loose file"))
                  << file;
        else
            lines << archive << file << QStringLiteral("as ") + origin.entry;
    } else {
        lines << QStringLiteral("Found %1 times, in the order the game searches:")
                     .arg(countText(found.total));
        for (const MapOrigin& origin : origins) {
            lines << placeLine(origin);
            anyLoaded = anyLoaded || origin.loaded;
        }
        if (!found.complete) {
            // The rest is counted from the listing: reading every archive again for a map that
            // thousands of them hold would keep the window from answering for seconds.
            const qsizetype rest = found.total - qsizetype(origins.size());
            QString more = rest == 1
                               ? QStringLiteral("\u2026 and 1 more place")
                               : QStringLiteral("\u2026 and %1 more places").arg(countText(rest));
            if (!found.beyond.empty())
                more += QStringLiteral(", among them:");
            lines << more;
            for (const MapOrigin& origin : found.beyond) {
                lines << placeLine(origin);
                anyLoaded = anyLoaded || origin.loaded;
            }
        }
    }
    // A map no longer in its archive has the lines above, which say where it was looked for.
    if (const std::optional<QByteArray> gameName = storedGameName(index)) {
        const qsizetype length = mapPathLength(gameName->size());
        if (length > longestGamePath)
            lines << QStringLiteral("The game cannot load it: \"maps/%1.bsp\" takes %2 bytes, "
                                    "and the game reads at most %3 of a path")
                         .arg(name)
                         .arg(length)
                         .arg(longestGamePath);
    }
    // A loose file whose ending is not written ".bsp" is listed, but the game opens
    // "maps/<name>.bsp" by that exact path; an archive that cannot be read again is unknown.
    if (!anyLoaded && found.loadKnown)
        lines << (found.complete && origins.size() == 1
                      ? QStringLiteral("The game does not find it by the name ")
                      : QStringLiteral("The game finds none of these by the name ")) +
                     name;
    return lines.join(u'\n');
}

QString MapChoice::mapSource(int index) const {
    if (remembered || index <= 0 || index >= MapBox.count() ||
        !shownMaps.sources.contains(MapBox.tag(index)))
        return {};
    return shownMaps.sources.pathOf(MapBox.tag(index));
}

std::optional<QByteArray> MapChoice::storedGameName(int index) const {
    // Only the remembered map is listed before the first Get; its bytes come with it.
    if (remembered && index > 0 && index < MapBox.count())
        return remembered->gameName;
    const QString& name = MapBox.item(index);
    const qint32 source = MapBox.tag(index);
    const MapSources& sources = shownMaps.sources;
    if (!sources.contains(source) || sources.isLoose(source))
        return QFile::encodeName(name);
    // Code page 437 and UTF-8 store ASCII as it is, so the archive need not be read again.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return name.toLatin1();
    return storedMapName(sources.pathOf(source), name);
}

QByteArray MapChoice::gameNameOf(int index) const {
    if (std::optional<QByteArray> stored = storedGameName(index))
        return *std::move(stored);
    const QString& name = MapBox.item(index);
    const MapSources& sources = shownMaps.sources;
    const qint32 source = MapBox.tag(index);
    throw Error(
        QStringLiteral("Cannot start the game. The map \"%1\" is no longer found in \"%2\"; "
                       "press Get to list the maps again")
            .arg(name, sources.pathOf(source)));
}

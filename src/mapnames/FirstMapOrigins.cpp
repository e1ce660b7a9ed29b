#include "mapnames/FirstMapOrigins.h"

#include <QHash>
#include <algorithm>

namespace {

// How many sources past the first places are read in search of the copy the game loads: only
// archives that changed since the listing into something unreadable keep it from being found.
constexpr qsizetype searchedForLoaded = 16;

struct Placed {
    SourcePlace place;
    qint32 source;
};

bool samePlace(const Placed& a, const Placed& b) {
    return a.source == b.source && a.place.at == b.place.at;
}

void markInHome(SourcePlaces& places) {
    for (SourcePlace& place : places.first)
        place.origin.inHome = true;
    if (places.firstLoadable)
        places.firstLoadable->origin.inHome = true;
    if (places.firstExact)
        places.firstExact->origin.inHome = true;
}

} // namespace

FirstOrigins findFirstMapOrigins(const MapSources& sources, const QString& name, qint32 own,
                                 const std::vector<ListedEntry>& listed, qsizetype shown,
                                 const ArchivePlacesOf& placesOf) {
    // What the listing counted in each source: every entry of an archive that the game may take
    // for the name, and the loose files of exactly the name (the game opens no other).
    QHash<qint32, qsizetype> counted;
    for (const ListedEntry& entry : listed) {
        if (!sources.contains(entry.source))
            continue;
        qsizetype& count = counted[entry.source];
        if (entry.exact || !sources.isLoose(entry.source))
            ++count;
    }
    // Each source once, however many of its entries are listed.
    std::vector<qint32> candidates;
    candidates.reserve(std::size_t(counted.size()));
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        candidates.push_back(it.key());
    const std::vector<qint32> order = inSearchOrder(sources, std::move(candidates));
    const qsizetype wanted = shown + 1;
    auto read = [&](qint32 source) -> std::optional<SourcePlaces> {
        std::optional<SourcePlaces> places = sources.isLoose(source)
                                                 ? placesIn(sources, source, name, wanted)
                                                 : placesOf(source, wanted);
        if (places && sources.folderOf(source).inHome)
            markInHome(*places);
        return places;
    };

    FirstOrigins out;
    std::vector<Placed> found; // the first places, in search order
    std::optional<Placed> loaded;
    std::optional<Placed> ownPlace;
    bool ownRead = false;
    std::size_t next = 0;
    for (qsizetype pastFirst = 0; next < order.size(); ++next) {
        if (qsizetype(found.size()) >= wanted) {
            if (loaded || pastFirst == searchedForLoaded)
                break;
            ++pastFirst;
        }
        const qint32 source = order[next];
        std::optional<SourcePlaces> places = read(source);
        if (!places) {
            out.pending = sources.pathOf(source);
            break;
        }
        out.total += places->count;
        for (SourcePlace& place : places->first)
            if (qsizetype(found.size()) < wanted)
                found.push_back({std::move(place), source});
        // Within a source its places come in search order, and the sources too: the first
        // loadable place of the first source that has one is the copy the game loads.
        if (!loaded && places->firstLoadable)
            loaded = Placed{*places->firstLoadable, source};
        if (source == own) {
            ownRead = true;
            if (places->firstExact)
                ownPlace = Placed{*places->firstExact, source};
        }
    }
    const bool allRead = next == order.size();
    for (std::size_t i = next; i < order.size(); ++i)
        out.total += counted.value(order[i]);

    out.complete = allRead && out.total <= wanted;
    out.loadKnown = allRead || loaded.has_value();
    const std::size_t kept =
        out.complete ? found.size() : std::min(found.size(), std::size_t(shown));
    bool loadedShown = false;
    bool ownShown = false;
    for (std::size_t i = 0; i < kept; ++i) {
        Placed& p = found[i];
        p.place.origin.listed = p.place.exact && p.source == own;
        p.place.origin.loaded = loaded && samePlace(p, *loaded);
        loadedShown = loadedShown || p.place.origin.loaded;
        ownShown = ownShown || p.place.origin.listed;
        out.origins.push_back(std::move(p.place.origin));
    }
    if (out.complete || !out.pending.isEmpty())
        return out;
    if (!ownRead && sources.contains(own))
        if (const std::optional<SourcePlaces> places = read(own))
            if (places->firstExact)
                ownPlace = Placed{*places->firstExact, own};
    if (loaded && !loadedShown) {
        MapOrigin origin = loaded->place.origin;
        origin.loaded = true;
        origin.listed = !ownShown && ownPlace && samePlace(*loaded, *ownPlace);
        ownShown = ownShown || origin.listed;
        out.beyond.push_back(std::move(origin));
    }
    if (ownPlace && !ownShown) {
        MapOrigin origin = ownPlace->place.origin;
        origin.listed = true;
        out.beyond.push_back(std::move(origin));
    }
    return out;
}

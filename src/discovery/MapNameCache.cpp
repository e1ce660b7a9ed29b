#include "discovery/MapNameCache.h"

#include <utility>

namespace {

// Coarser than any clock a local file system stamps times with (FAT's two seconds included).
constexpr std::int64_t settleSeconds = 2;

} // namespace

MapNameCache::MapNameCache(Clock clock) : wallClock(std::move(clock)) {}

const MapNameCache::Kept* MapNameCache::Folder::find(std::size_t position,
                                                     const QString& name) const {
    const Kept* kept = nullptr;
    if (position < entries.size() && entries[position].name == name) {
        kept = &entries[position];
    } else {
        const auto it = positions.constFind(name);
        if (it != positions.cend())
            kept = &entries[*it];
    }
    return kept && kept->valid ? kept : nullptr;
}

void MapNameCache::Folder::update(const std::vector<QString>& names,
                                  const std::function<bool(std::size_t, Kept&)>& fresh) {
    bool sameOrder = names.size() == entries.size();
    for (std::size_t i = 0; sameOrder && i < names.size(); ++i)
        sameOrder = entries[i].name == names[i];
    if (sameOrder) {
        for (std::size_t i = 0; i < names.size(); ++i)
            fresh(i, entries[i]);
        return;
    }
    // Archives came, went or moved: rebuilt in the new order, forgetting those no longer there.
    std::vector<Kept> updated(names.size());
    QHash<QString, std::size_t> updatedPositions;
    updatedPositions.reserve(qsizetype(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!fresh(i, updated[i])) {
            const auto it = positions.constFind(names[i]);
            updated[i] =
                it != positions.cend() ? std::move(entries[*it]) : Kept{names[i], {}, {}, false};
        }
        updatedPositions.insert(names[i], i);
    }
    entries = std::move(updated);
    positions = std::move(updatedPositions);
}

bool MapNameCache::isSettled(const FileIdentity& identity, const timespec& start) {
    // Compared as (seconds, nanoseconds) pairs: no sum that could overflow for odd dates.
    const std::int64_t limitSeconds = std::int64_t(start.tv_sec) - settleSeconds;
    return identity.changedSeconds < limitSeconds ||
           (identity.changedSeconds == limitSeconds &&
            identity.changedNanoseconds < std::int64_t(start.tv_nsec));
}

timespec MapNameCache::systemClock() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

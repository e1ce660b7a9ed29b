#include "mapnames/MapNameCache.h"

#include <algorithm>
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
        const auto it = std::lower_bound(
            byName.cbegin(), byName.cend(), name,
            [this](std::uint32_t i, const QString& n) { return entries[i].name < n; });
        if (it != byName.cend() && entries[*it].name == name)
            kept = &entries[*it];
    }
    return kept && kept->valid ? kept : nullptr;
}

bool MapNameCache::Folder::holds(const std::vector<QString>& names) const {
    return std::equal(names.cbegin(), names.cend(), entries.cbegin(), entries.cend(),
                      [](const QString& name, const Kept& kept) { return name == kept.name; });
}

void MapNameCache::Folder::update(std::vector<Kept>&& listed) {
    entries = std::move(listed);
    // Worked out when a listing needs it, which an unchanged folder's never does: sorting tens
    // of thousands of names at each first Get would cost more than it saves.
    byName = {};
}

void MapNameCache::Folder::prepareLookUp() {
    if (byName.size() == entries.size())
        return;
    byName.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        byName[i] = std::uint32_t(i);
    std::sort(byName.begin(), byName.end(), [this](std::uint32_t a, std::uint32_t b) {
        return entries[a].name < entries[b].name;
    });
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

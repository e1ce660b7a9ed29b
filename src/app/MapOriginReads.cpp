#include "app/MapOriginReads.h"

#include <algorithm>

namespace {

// Kept archives, beyond which all are forgotten: a tip reads a handful, so this is hours of
// pointing at maps, and a few kilobytes each at most.
constexpr qsizetype mostKept = 4096;

// Archives waiting to be read for tips: only the tips shown now matter.
constexpr std::size_t mostWanted = 16;

} // namespace

MapOriginReads::MapOriginReads(MapNameCache::Clock wallClock) : wallClock(std::move(wallClock)) {
    // Dropped by Qt when this goes first.
    connect(this, &MapOriginReads::placesReadOnWorker, this, &MapOriginReads::placesRead,
            Qt::QueuedConnection);
}

MapOriginReads::~MapOriginReads() {
    const std::lock_guard guard(lock);
    wanted.clear();
}

std::size_t MapOriginReads::archivesRead() const {
    const std::lock_guard guard(lock);
    return reads;
}

std::optional<SourcePlaces> MapOriginReads::takeKept(const Key& key, qsizetype keep,
                                                     const std::optional<FileIdentity>& now) {
    const auto it = kept.find(key);
    if (it == kept.end() || it->keep != keep)
        return std::nullopt;
    if (!it->identity) {
        SourcePlaces once = std::move(it->places);
        const std::exception_ptr failure = it->failure;
        kept.erase(it);
        if (failure)
            std::rethrow_exception(failure);
        return once;
    }
    if (now && *now == *it->identity)
        return it->places;
    kept.erase(it);
    return std::nullopt;
}

SourcePlaces MapOriginReads::read(const Key& key, qsizetype keep, bool forNextAsk) {
    // Taken before the file is looked at, so that a change made while reading it is never kept.
    const timespec start = wallClock();
    std::optional<FileIdentity> identity;
    SourcePlaces places = placesInArchive(key.first, key.second, keep, &identity);
    const std::lock_guard guard(lock);
    ++reads;
    if (identity && !MapNameCache::isSettled(*identity, start))
        identity.reset();
    if (identity || forNextAsk) {
        if (kept.size() >= mostKept)
            kept.clear();
        kept.insert(key, Kept{keep, places, identity, {}});
    }
    return places;
}

std::optional<SourcePlaces> MapOriginReads::placesIn(const QString& path, const QString& name,
                                                     qsizetype keep, QDeadlineTimer until) {
    const Key key(path, name);
    const std::optional<FileIdentity> now = FileIdentity::ofPath(path);
    std::unique_lock guard(lock);
    if (std::optional<SourcePlaces> known = takeKept(key, keep, now))
        return known;
    if (!now || now->size <= largestReadAtOnce) {
        guard.unlock();
        return read(key, keep, false);
    }
    auto same = [&](const Wanted& w) { return w.key == key && w.keep == keep; };
    const bool queued =
        (reading && same(*reading)) || std::any_of(wanted.begin(), wanted.end(), same);
    if (!queued) {
        wanted.push_front({key, keep});
        if (wanted.size() > mostWanted)
            wanted.pop_back();
        // Started by the first large archive: a run that meets none takes no thread.
        background.run();
    }
    std::optional<SourcePlaces> places;
    auto found = [&] {
        places = takeKept(key, keep, now);
        return places.has_value();
    };
    if (until.isForever())
        readDone.wait(guard, found);
    else
        readDone.wait_until(guard, until.deadline<std::chrono::steady_clock>(), found);
    return places;
}

void MapOriginReads::work() {
    std::unique_lock guard(lock);
    while (!wanted.empty()) {
        reading = wanted.front();
        wanted.pop_front();
        const Wanted next = *reading;
        guard.unlock();
        std::exception_ptr failure;
        try {
            read(next.key, next.keep, true);
        } catch (...) {
            failure = std::current_exception();
        }
        guard.lock();
        // The ask waiting for it, or the next one, throws it as a read on the spot would.
        if (failure) {
            if (kept.size() >= mostKept)
                kept.clear();
            kept.insert(next.key, Kept{next.keep, {}, std::nullopt, failure});
        }
        reading.reset();
        readDone.notify_all();
        emit placesReadOnWorker(QPrivateSignal());
    }
}

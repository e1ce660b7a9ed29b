/*
 * Pairs a list in order of use with a hash from key to list position, so that lookup, refresh and
 * eviction need no search. One mutex guards list, hash and byte total, which change together.
 * insert makes room through dropOldest, which takes no lock itself and relies on its caller's.
 */
#include "mapart/PictureCache.h"

qint64 PictureCache::costOf(const QImage& picture) {
    constexpr qint64 entry = 128;
    // A null picture has 0 bytes and still costs 128, so null entries count towards the bound too.
    return entry + picture.sizeInBytes();
}

std::optional<QImage> PictureCache::find(const QString& key) {
    const std::lock_guard<std::mutex> held(lock);
    const auto it = byKey.constFind(key);
    if (it == byKey.cend())
        return std::nullopt;
    // Splicing relinks the node without copying it, so the iterator in byKey stays valid.
    order.splice(order.begin(), order, *it);
    return order.front().picture;
}

void PictureCache::insert(const QString& key, const QImage& picture) {
    const std::lock_guard<std::mutex> held(lock);
    if (const auto it = byKey.constFind(key); it != byKey.cend()) {
        used -= (*it)->cost;
        order.erase(*it);
        byKey.erase(it);
    }
    const qint64 cost = costOf(picture);
    // What was kept under this key is already gone by now.
    if (cost > maxBytes)
        return;
    while (used + cost > maxBytes)
        dropOldest();
    order.push_front({key, picture, cost});
    byKey.insert(key, order.begin());
    used += cost;
}

void PictureCache::dropOldest() {
    const Entry& oldest = order.back();
    used -= oldest.cost;
    // Must precede pop_back, which destroys the node that oldest refers to.
    byKey.remove(oldest.key);
    order.pop_back();
}

void PictureCache::clear() {
    const std::lock_guard<std::mutex> held(lock);
    order.clear();
    byKey.clear();
    used = 0;
}

qint64 PictureCache::bytes() const {
    const std::lock_guard<std::mutex> held(lock);
    return used;
}

qsizetype PictureCache::count() const {
    const std::lock_guard<std::mutex> held(lock);
    return byKey.size();
}

/*
 * Holds a list's entries as parallel lists of texts, check marks and tags, where one index means
 * the same entry in each, plus the selected index or -1. Methods that add or remove entries change
 * all three together and move the selection along with its entry. With an order set, new entries
 * are placed by it, after a pinned text if there is one, and inserting at a chosen index is
 * refused. Changes are counted by aspect through changed(), which tells a widget what to redraw.
 */
#include "app/controls/ItemList.h"

#include "base/Error.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

// The reference points into the list, so a later change of the list can invalidate it.
const QString& ItemList::item(int index) const {
    checkIndex(index);
    return texts.at(index);
}

Error ItemList::indexError(int index) {
    return Error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void ItemList::checkIndex(int index) const {
    if (index < 0 || index >= count())
        throw indexError(index);
}

// An index out of range clears the selection instead of throwing, and setting the same selection
// again counts no change.
void ItemList::setItemIndex(int index) {
    const int next = index >= 0 && index < count() ? index : -1;
    if (next != selected) {
        selected = next;
        changed(Index);
    }
}

// Needs an order. The pinned text is matched exactly, case included, and goes before everything
// else; a null pinned text pins nothing.
bool ItemList::less(const QString& a, const QString& b) const {
    const bool aPinned = !pinned.isNull() && a == pinned;
    const bool bPinned = !pinned.isNull() && b == pinned;
    if (aPinned != bPinned)
        return aPinned;
    return order->compare(a, b) < 0;
}

int ItemList::add(const QString& text) {
    int at = count();
    if (order) {
        // After equal items, so equal texts keep the order in which they came.
        auto place =
            std::upper_bound(texts.cbegin(), texts.cend(), text,
                             [this](const QString& a, const QString& b) { return less(a, b); });
        at = int(place - texts.cbegin());
    }
    texts.insert(at, text);
    checks.insert(at, false);
    tags.insert(at, -1);
    // An entry put at or before the selected one pushes it down: with 2 selected, adding at 2
    // selects 3. No selection stays -1, since at is never negative.
    if (selected >= at)
        ++selected;
    changed(Items);
    return at;
}

// Gives the same order as adding the texts one by one, but sorts only the new ones and merges them
// with the existing entries in one pass. Empty newTags gives each new entry the tag -1; otherwise
// the counts must match, which is checked before anything changes.
void ItemList::addAll(const QStringList& newTexts, const QList<qint32>& newTags) {
    if (newTexts.isEmpty())
        return;
    if (!newTags.isEmpty() && newTags.size() != newTexts.size())
        throw Error(QStringLiteral("List tags do not match its items (%1 tags, %2 items)")
                        .arg(newTags.size())
                        .arg(newTexts.size()));
    auto newTag = [&newTags](int i) { return newTags.isEmpty() ? -1 : newTags.at(i); };
    // Appending moves no existing entry, so the selection needs no update.
    if (!order) {
        texts.append(newTexts);
        checks.resize(texts.size(), false);
        if (newTags.isEmpty())
            tags.resize(texts.size(), -1);
        else
            tags.append(newTags);
        changed(Items);
        return;
    }
    // Sort keys are computed once per text, so sorting tens of thousands of names stays cheap.
    struct Keyed {
        Collation::Key key;
        int source; // < count(): an existing item; otherwise new item (source - count())
        bool pinned;
    };
    // Leaves ties undecided, unlike addedLess below; the merge relies on that to put existing
    // entries first.
    auto keyLess = [](const Keyed& a, const Keyed& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.key.compare(b.key) < 0;
    };
    // Marks where new sources begin: with 3 existing entries, source 4 is new text 1.
    const int oldCount = count();
    const Collation::Keys oldKeys = order->sortKeys(texts);
    std::vector<Keyed> old;
    old.reserve(oldCount);
    for (int i = 0; i < oldCount; ++i)
        old.push_back({oldKeys[i], i, !pinned.isNull() && texts.at(i) == pinned});
    std::vector<Keyed> added(std::size_t(newTexts.size()));
    // Equals keep the order they came in, as with a stable sort but without its buffer.
    auto addedLess = [](const Keyed& a, const Keyed& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.source < b.source;
    };
    // Working out the keys and sorting them go on all cores, each thread sorting the part whose
    // keys it made; the sorted parts are then merged.
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Guards only partEnds. The entries of added need no lock, as it has its full size beforehand
    // and each part writes its own range.
    std::mutex partsLock;
    std::vector<qsizetype> partEnds;
    const Collation::Keys addedKeys = order->sortKeys(
        newTexts, threads, [&](const Collation::Keys& keys, qsizetype first, qsizetype last) {
            for (qsizetype i = first; i < last; ++i)
                added[std::size_t(i)] = {keys[i], oldCount + int(i),
                                         !pinned.isNull() && newTexts.at(i) == pinned};
            std::sort(added.begin() + first, added.begin() + last, addedLess);
            const std::lock_guard hold(partsLock);
            partEnds.push_back(last);
        });
    // The sorted parts are merged as the new lists are built: no buffer for tens of thousands.
    std::sort(partEnds.begin(), partEnds.end());
    // A sorted run of added still to be merged: next is its smallest entry not yet taken, end is
    // one past its last.
    struct Part {
        std::size_t next, end;
    };
    std::vector<Part> parts;
    // Parts may finish in any order, so their ends are sorted first; each part then starts where
    // the one before it ended.
    for (std::size_t p = 0; p < partEnds.size(); ++p)
        parts.push_back({p == 0 ? 0 : std::size_t(partEnds[p - 1]), std::size_t(partEnds[p])});

    QStringList nextTexts;
    QList<bool> nextChecks;
    QList<qint32> nextTags;
    nextTexts.reserve(qsizetype(old.size() + added.size()));
    nextChecks.reserve(qsizetype(old.size() + added.size()));
    nextTags.reserve(qsizetype(old.size() + added.size()));
    int nextSelected = -1;
    // Each round takes the smallest entry left, comparing the heads of the parts with the next
    // existing entry. When the parts run out first stays null and the rest comes from old; when
    // old runs out the bounds test keeps o from being read past its end.
    for (std::size_t o = 0, taken = 0; taken < old.size() + added.size(); ++taken) {
        Part* first = nullptr;
        for (Part& part : parts)
            if (part.next < part.end && (!first || addedLess(added[part.next], added[first->next])))
                first = &part;
        // Existing items go first among equals, as with single adds.
        const bool takeOld = !first || (o < old.size() && !keyLess(added[first->next], old[o]));
        const Keyed& k = takeOld ? old[o++] : added[first->next++];
        // The source tells which lists to copy from, so an existing entry keeps its check mark and
        // tag, and the selection follows it to its new index.
        if (k.source < oldCount) {
            if (k.source == selected)
                nextSelected = int(nextTexts.size());
            nextTexts.append(texts.at(k.source));
            nextChecks.append(checks.at(k.source));
            nextTags.append(tags.at(k.source));
        } else {
            nextTexts.append(newTexts.at(k.source - oldCount));
            nextChecks.append(false);
            nextTags.append(newTag(k.source - oldCount));
        }
    }
    // The members change only here, so an exception while sorting or merging leaves the list as it
    // was.
    texts = std::move(nextTexts);
    checks = std::move(nextChecks);
    tags = std::move(nextTags);
    selected = nextSelected;
    changed(Items);
}

void ItemList::insert(int index, const QString& text) {
    if (order)
        throw Error(QStringLiteral("Operation not allowed on sorted list"));
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > count())
        throw indexError(index);
    texts.insert(index, text);
    checks.insert(index, false);
    tags.insert(index, -1);
    if (selected >= index)
        ++selected;
    changed(Items);
}

void ItemList::remove(int index) {
    checkIndex(index);
    texts.removeAt(index);
    checks.removeAt(index);
    tags.removeAt(index);
    // Removing the selected entry clears the selection; removing an earlier one shifts it, so with
    // 5 selected, removing 2 selects 4.
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    changed(Items);
}

void ItemList::clear() {
    if (texts.isEmpty() && selected == -1)
        return;
    // Dropped rather than emptied: a list of tens of thousands of names keeps no room for them.
    texts = {};
    checks = {};
    tags = {};
    selected = -1;
    changed(Items);
}

qint32 ItemList::tag(int index) const {
    checkIndex(index);
    return tags.at(index);
}

bool ItemList::isChecked(int index) const {
    checkIndex(index);
    return checks.at(index);
}

void ItemList::setChecked(int index, bool on) {
    checkIndex(index);
    // Only a real change is counted, and under Checks alone, so the entries need not be handed to
    // the widget again.
    if (checks.at(index) != on) {
        checks[index] = on;
        changed(Checks);
    }
}

#pragma once

#include "support/GameFolder.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Changes a player makes to a game folder's archives between two presses of Get, for the tests of
// what the map name cache (in memory or kept in its index file) gives the second time.

// A clock long after every file in the test was written, so that each archive counts as settled
// and is kept; the real clock would have the cache re-read archives written a moment ago.
timespec farFuture();

// The game folder each change starts from: baseq3/pak0.pk3, mod/a.pk3, mod/b.pk3, mod/c.pk3, a
// broken mod/broken.pk3 and a loose map; five archives in all, one of them unreadable.
void writeGameToChange(const GameFolder& game);

struct ArchiveChange {
    const char* name;
    std::function<void(const GameFolder&)> apply;
    std::size_t rereads; // archives the second listing reads again
};

const std::vector<ArchiveChange>& archiveChanges();

// The change's name as a test name: its letters and digits.
std::string testNameOf(const ArchiveChange& change);

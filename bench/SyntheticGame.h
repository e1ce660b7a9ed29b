#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Large game folders for the map-listing benchmark, built once and kept under a cache folder.
//
// Each holds baseq3/pak0.pk3 with 3,500 entries and a mod folder "arena" with `archives` pk3s of
// 3 to 6 small stored entries each (a map, its level shot, arena script, ...), the way a player's
// downloaded maps look. Some map entries are named in upper case (".BSP"), some in CP437 without
// the UTF-8 flag, and a few archives are broken (not a ZIP, or cut short), so the benchmark pays
// for every path the listing takes. A handful of loose maps sit in arena/maps.
//
// Large folders pad every map archive past 64 KiB with a sound entry, as real downloads are
// megabytes: a reader that searches the last 64 KiB for the end record then reads all of them.

namespace SyntheticGame {

inline constexpr const char* modFolder = "arena";

enum class Size { Small, Large };

// The game folder for this many archives, generating it under cacheFolder unless a complete one
// from the same generator is already there. Throws std::runtime_error naming what failed.
QString ensure(const QString& cacheFolder, int archives, Size size = Size::Small);

// The player's home folder for such a game, under cacheFolder in the same way: the mod "arena"
// with `archives` downloaded map archives (dl00000.pk3 onwards, their maps named as their
// archives, made and broken as the game's are) and baseq3 with homeBaseArchives more beside the
// game's q3config.cfg, as a player's downloads look.
inline constexpr int homeBaseArchives = 8;
QString ensureHome(const QString& cacheFolder, int archives, Size size = Size::Small);

// Returns once the game's files are old enough for the map-name cache to keep what it reads from
// them (two seconds; it reads again what changed more recently).
void waitUntilSettled(const QString& folder);

// Generates into folder, replacing what is there.
void generate(const QString& folder, int archives, Size size);

// Generates a home folder into folder, replacing what is there.
void generateHome(const QString& folder, int archives, Size size);

struct Entry {
    QByteArray name; // stored as given: ASCII, or CP437 bytes that are not valid UTF-8
    QByteArray data;
};

// A ZIP archive of these stored entries at path, its folders made as needed. Throws
// std::runtime_error naming what failed.
void writeZip(const QString& path, const std::vector<Entry>& entries);

} // namespace SyntheticGame

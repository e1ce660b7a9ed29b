/*
 * Builds the descriptive texts of maps from the info blocks in the game's scripts folder, where
 * arena blocks and .defi blocks each fill their own half of a MapTitle. MapTitles::read goes
 * through all the scripts once and keys the results by normalized map name, so that find is a
 * single hash lookup. readMapTitle answers for one map without that pass, opening at most three
 * files. The accessors pick and decode the values only when asked.
 */
#include "discovery/MapTitles.h"

#include "files/TextFile.h"

namespace {

const QByteArray arenasFile = "scripts/arenas.txt";

// No value means the file could not be read; a readable file without blocks gives an empty vector,
// so read does not report it in notRead.
std::optional<std::vector<InfoBlock>> blocksOf(const GameFile& file) {
    const std::optional<QByteArray> bytes = readGameFile(file, largestInfoFile);
    if (!bytes)
        return std::nullopt;
    return parseInfoBlocks(*bytes);
}

// The block of a .defi file that describes map: the one naming it, else the first.
std::optional<InfoBlock> defiBlockFor(const std::vector<InfoBlock>& blocks, QByteArrayView map) {
    for (const InfoBlock& block : blocks)
        if (sameGameName(block.value("map"), map))
            return block;
    if (blocks.empty())
        return std::nullopt;
    return blocks.front();
}

QByteArray defiPath(QByteArrayView map) {
    return QByteArray("scripts/").append(map).append(".defi");
}

// Adds the arena blocks of file to titles where no earlier block named their map.
void takeArenas(const std::vector<InfoBlock>& blocks, const GameFile& file,
                QHash<QByteArray, MapTitle>& titles) {
    for (const InfoBlock& block : blocks) {
        const QByteArray map = block.value("map");
        if (map.isEmpty() || map == "<NULL>")
            continue;
        // The lookup creates the entry when it is new, and an empty arenaFile path marks an arena
        // half not yet taken. Setting arenaFile together with arena is what makes the first block
        // win.
        MapTitle& title = titles[normalGamePath(map)];
        if (title.arenaFile.path.isEmpty()) {
            title.arena = block;
            title.arenaFile = file;
        }
    }
}

} // namespace

QString infoText(const QByteArray& value) {
    if (value == "<NULL>")
        return {};
    return TextFile::decode(value);
}

// An arena longname of "<NULL>" decodes to empty, so the .defi file's longname is used just as
// when the arena has none.
QString MapTitle::longname() const {
    const QString fromArena = infoText(arena.value("longname"));
    return fromArena.isEmpty() ? infoText(defi.value("longname")) : fromArena;
}

QString MapTitle::types() const {
    return infoText(arena.value("type"));
}

QString MapTitle::style() const {
    return infoText(defi.value("style"));
}

QString MapTitle::author() const {
    return infoText(defi.value("author"));
}

MapTitles MapTitles::read(const GameFiles& files) {
    MapTitles out;
    auto readFile = [&](const GameFile& file) {
        ++out.readCount;
        std::optional<std::vector<InfoBlock>> blocks = blocksOf(file);
        if (!blocks)
            out.notRead.append(file.describe());
        return blocks;
    };
    // Read ahead of the .arena files, so its blocks win over theirs for the same map.
    if (const std::optional<GameFile> arenas = files.find(arenasFile))
        if (const auto blocks = readFile(*arenas))
            takeArenas(*blocks, *arenas, out.titles);
    for (const QByteArray& name : files.list("scripts", ".arena"))
        if (const std::optional<GameFile> file = files.find("scripts/" + name))
            if (const auto blocks = readFile(*file))
                takeArenas(*blocks, *file, out.titles);
    for (const QByteArray& name : files.list("scripts", ".defi")) {
        // Drops the five characters of ".defi": "q3dm6.defi" gives "q3dm6".
        const QByteArray map = name.first(name.size() - 5);
        const std::optional<GameFile> file = files.find(defiPath(map));
        if (!file)
            continue;
        const auto blocks = readFile(*file);
        if (!blocks)
            continue;
        if (std::optional<InfoBlock> block = defiBlockFor(*blocks, map)) {
            // May add a map that no arena block named; its arena half then stays empty.
            MapTitle& title = out.titles[normalGamePath(map)];
            title.defi = *std::move(block);
            title.defiFile = *file;
        }
    }
    return out;
}

// The pointer leads into the hash, so it must not outlive this object.
const MapTitle* MapTitles::find(QByteArrayView map) const {
    const auto it = titles.constFind(normalGamePath(map));
    return it == titles.cend() ? nullptr : &*it;
}

MapTitle readMapTitle(const GameFiles& files, QByteArrayView map) {
    MapTitle title;
    auto tryArenas = [&](const QByteArray& path) {
        const std::optional<GameFile> file = files.find(path);
        if (!file)
            return false;
        for (const InfoBlock& block : blocksOf(*file).value_or(std::vector<InfoBlock>{})) {
            if (sameGameName(block.value("map"), map)) {
                title.arena = block;
                title.arenaFile = *file;
                return true;
            }
        }
        return false;
    };
    const QByteArray own = QByteArray("scripts/").append(map).append(".arena");
    // The map's own .arena file is opened only when arenas.txt is absent, unreadable or has no
    // block for the map.
    if (!tryArenas(arenasFile))
        tryArenas(own);
    if (const std::optional<GameFile> file = files.find(defiPath(map)))
        if (const auto blocks = blocksOf(*file))
            if (std::optional<InfoBlock> block = defiBlockFor(*blocks, map)) {
                title.defi = *std::move(block);
                title.defiFile = *file;
            }
    return title;
}

#include "mapart/MapTitles.h"

#include "files/TextFile.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

const QByteArray arenasFile = "scripts/arenas.txt";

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

} // namespace

QString infoText(const QByteArray& value) {
    if (value == "<NULL>")
        return {};
    return TextFile::decode(value);
}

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

MapTitles MapTitles::read(const GameFiles& files, const std::atomic<bool>* stop) {
    // Every file to read, in the order the game reads them: where two arena blocks name one map,
    // the one read first by that order wins, whatever order the files are read in here.
    struct Script {
        GameFile file;
        QByteArray defiOf; // the map a .defi file describes; empty for arena files
    };
    std::vector<Script> scripts;
    if (std::optional<GameFile> arenas = files.find(arenasFile))
        scripts.push_back({*std::move(arenas), {}});
    for (const QByteArray& name : files.list("scripts", ".arena"))
        if (std::optional<GameFile> file = files.find("scripts/" + name))
            scripts.push_back({*std::move(file), {}});
    for (const QByteArray& name : files.list("scripts", ".defi")) {
        QByteArray map = name.first(name.size() - 5);
        if (std::optional<GameFile> file = files.find(defiPath(map)))
            scripts.push_back({*std::move(file), std::move(map)});
    }
    // Read archive by archive, each in directory order: opening an archive reads its whole
    // directory, and one archive may hold tens of thousands of arenas.
    std::vector<std::size_t> readOrder(scripts.size());
    std::iota(readOrder.begin(), readOrder.end(), std::size_t(0));
    std::stable_sort(readOrder.begin(), readOrder.end(), [&](std::size_t a, std::size_t b) {
        const GameFile& x = scripts[a].file;
        const GameFile& y = scripts[b].file;
        return x.path != y.path ? x.path < y.path : x.index < y.index;
    });

    MapTitles out;
    QHash<QByteArray, std::size_t> arenaFrom; // each titled map's arena block: its file's place
    std::vector<std::size_t> failed;
    GameFileReader reader;
    for (const std::size_t at : readOrder) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const Script& script = scripts[at];
        ++out.readCount;
        const std::optional<QByteArray> bytes = reader.read(script.file, largestInfoFile);
        if (!bytes) {
            failed.push_back(at);
            continue;
        }
        const std::vector<InfoBlock> blocks = parseInfoBlocks(*bytes);
        if (!script.defiOf.isEmpty()) {
            if (std::optional<InfoBlock> block = defiBlockFor(blocks, script.defiOf)) {
                MapTitle& title = out.titles[normalGamePath(script.defiOf)];
                title.defi = *std::move(block);
                title.defiFile = script.file;
            }
            continue;
        }
        for (const InfoBlock& block : blocks) {
            const QByteArray map = block.value("map");
            if (map.isEmpty() || map == "<NULL>")
                continue;
            const QByteArray key = normalGamePath(map);
            const auto earlier = arenaFrom.constFind(key);
            // Of one file's blocks the first naming the map; of two files the one read first.
            if (earlier != arenaFrom.cend() && *earlier <= at)
                continue;
            arenaFrom.insert(key, at);
            MapTitle& title = out.titles[key];
            title.arena = block;
            title.arenaFile = script.file;
        }
    }
    out.opened = reader.archivesOpened();
    std::sort(failed.begin(), failed.end());
    for (const std::size_t at : failed)
        out.notRead.append(scripts[at].file.describe());
    return out;
}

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

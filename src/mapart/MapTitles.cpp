#include "mapart/MapTitles.h"

#include "base/Spread.h"
#include "files/TextFile.h"

#include <algorithm>
#include <memory>
#include <mutex>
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

MapTitles MapTitles::read(const GameFiles& files, const std::atomic<bool>* stop, int threads) {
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
    auto merge = [&](std::size_t at, const std::vector<InfoBlock>& blocks) {
        const Script& script = scripts[at];
        if (!script.defiOf.isEmpty()) {
            if (std::optional<InfoBlock> block = defiBlockFor(blocks, script.defiOf)) {
                MapTitle& title = out.titles[normalGamePath(script.defiOf)];
                title.defi = *std::move(block);
                title.defiFile = script.file;
            }
            return;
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
    };

    // The files of one archive are read by one thread, one after another: each archive is opened
    // once. Archives are shared out a batch at a time and what a batch read is taken in on this
    // thread, so that only a batch's parsed files are held at once.
    std::vector<std::size_t> archiveStarts; // into readOrder
    for (std::size_t i = 0; i < readOrder.size(); ++i)
        if (i == 0 || scripts[readOrder[i]].file.path != scripts[readOrder[i - 1]].file.path)
            archiveStarts.push_back(i);
    archiveStarts.push_back(readOrder.size());
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    struct Parsed {
        bool tried = false;
        std::optional<std::vector<InfoBlock>> blocks; // nothing when it could not be read
    };
    constexpr std::size_t batchFiles = 1024;
    // Readers handed from one archive to the next, so that each keeps its folder open: at most
    // one for each thread.
    std::mutex readersLock;
    std::vector<std::unique_ptr<GameFileReader>> readers;
    std::vector<GameFileReader*> idle;
    auto takeReader = [&] {
        const std::lock_guard<std::mutex> guard(readersLock);
        if (idle.empty())
            return readers.emplace_back(std::make_unique<GameFileReader>()).get();
        GameFileReader* reader = idle.back();
        idle.pop_back();
        return reader;
    };
    auto giveBack = [&](GameFileReader* reader) {
        const std::lock_guard<std::mutex> guard(readersLock);
        idle.push_back(reader);
    };
    for (std::size_t first = 0; first + 1 < archiveStarts.size() && !stopped();) {
        std::size_t last = first;
        while (last + 1 < archiveStarts.size() &&
               archiveStarts[last] - archiveStarts[first] < batchFiles)
            ++last;
        const std::size_t from = archiveStarts[first];
        std::vector<Parsed> parsed(archiveStarts[last] - from);
        spread(last - first, threads, [&](std::size_t k) {
            GameFileReader* reader = takeReader();
            for (std::size_t i = archiveStarts[first + k]; i < archiveStarts[first + k + 1]; ++i) {
                if (stopped())
                    break;
                Parsed& p = parsed[i - from];
                p.tried = true;
                if (const std::optional<QByteArray> bytes =
                        reader->read(scripts[readOrder[i]].file, largestInfoFile))
                    p.blocks = parseInfoBlocks(*bytes);
            }
            giveBack(reader);
        });
        for (std::size_t i = from; i < archiveStarts[last]; ++i) {
            Parsed& p = parsed[i - from];
            if (!p.tried)
                continue;
            ++out.readCount;
            if (p.blocks)
                merge(readOrder[i], *p.blocks);
            else
                failed.push_back(readOrder[i]);
        }
        first = last;
    }
    for (const std::unique_ptr<GameFileReader>& reader : readers)
        out.opened += reader->archivesOpened();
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

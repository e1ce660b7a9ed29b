/*
 * Joins each folder of a listing with the art its cache holds, giving one record per archive. A
 * folder without a cache takes its names from the listing itself; one with a cache takes names,
 * states and art positions from the kept entries, provided their number still matches the
 * listing's. The art bytes are not unpacked here, only pointed to.
 */
#include "mapnames/ListedArt.h"

#include "base/PathIn.h"

std::vector<ListedFolderArt> listedArt(const MapListing& listing) {
    std::vector<ListedFolderArt> out;
    const MapSources& sources = listing.sources;
    for (qint32 i = 0; i < sources.folderCount(); ++i) {
        const MapSources::Folder& folder = sources.folderAt(i);
        ListedFolderArt art;
        art.folder = folder.name;
        art.looseFolder = pathIn(folder.workingFolder, folder.name);
        if (!folder.cache) {
            art.archives.reserve(folder.archives.size());
            for (const QString& name : folder.archives)
                art.archives.push_back(
                    {folder.archivePath + name, ArtState::Unknown, {}, {}, 0, 0});
            out.push_back(std::move(art));
            continue;
        }
        const MapNameCache::Folder* kept = folder.cache->find(folder.archivePath);
        if (!kept || qsizetype(kept->inOrder().size()) != folder.archiveCount) {
            // An empty folder has no names to miss, so it stays known even when the cache keeps
            // nothing for it.
            art.known = folder.archiveCount == 0;
            out.push_back(std::move(art));
            continue;
        }
        // Every archive shares the one block of the folder's art: no copy of it.
        const QByteArray& store = kept->artStore();
        art.archives.reserve(kept->inOrder().size());
        for (const MapNameCache::Kept& entry : kept->inOrder()) {
            const MapNameCache::Art held = kept->artOf(entry);
            ArchiveArt one{folder.archivePath + entry.name, held.state, {}, {}, 0, 0};
            if (held.state == ArtState::Failed)
                one.failure = entry.maps.failure();
            // Failed is passed on only together with a reason; without one the art counts as not
            // yet read.
            if (held.state == ArtState::Failed && one.failure.isEmpty())
                one.state = ArtState::Unknown;
            if (held.state == ArtState::Read) {
                // at and size mark this archive's packed art within the shared block; in other
                // states they stay 0 and store stays empty.
                one.store = store;
                one.at = held.at;
                one.size = held.packed.size();
            }
            art.archives.push_back(std::move(one));
        }
        out.push_back(std::move(art));
    }
    return out;
}

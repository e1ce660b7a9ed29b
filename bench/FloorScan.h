#pragma once

#include <cstddef>
#include <string>

// The least work that can list the maps of a folder: find its "*.pk3" files, read each one's
// end-of-central-directory record and central directory with plain pread(), and walk the entries
// counting those named "*.bsp". No libzip, no name decoding, no strings kept, one thread. The
// benchmark measures the real listing against this.

struct FloorCount {
    std::size_t archives = 0;
    std::size_t maps = 0;
    std::size_t unreadable = 0;
};

// Scans folder/*.pk3 and counts folder/maps/*.bsp, adding to count.
void floorScan(const std::string& folder, FloorCount& count);

// The least a listing that reads no archive can do, one whose map names are all kept: find the
// folder's "*.pk3" files and look each one up with fstatat(), on one thread. Counts the archives
// into count.
void statScan(const std::string& folder, FloorCount& count);

#pragma once

#include "launch/BoundedLogFile.h"
#include "launch/EngineLogScan.h"

#include <memory>
#include <sys/types.h>

// The process between the launcher and a watched engine: the engine's parent, not the launcher's
// child, so the engine survives the launcher and is reaped by whoever outlives it. It copies the
// engine's output into the log and reads in it what a failure report needs, for as long as the
// engine prints, and tells the launcher, while the launcher watches, how the engine ended and what
// its output held. It always keeps reading, so the engine never waits on a full pipe whatever it
// prints, and leaves the log bounded (see BoundedLogFile). A copy of the launcher made by fork:
// only async-signal-safe calls, nothing allocated.

// All that the process needs, allocated before fork.
struct EngineOutputRelay {
    explicit EngineOutputRelay(int log)
        : log(log, BoundedLogFile::engineHeadBytes, BoundedLogFile::engineTailBytes),
          scanner(std::make_unique<EngineLogScanner>()), buffer(new char[bufferBytes]),
          report(new char[reportBytes]) {}

    static constexpr std::size_t bufferBytes = std::size_t(128) << 10;
    // The engine's wait status, then what the scanner found.
    static constexpr std::size_t reportBytes = sizeof(int) + EngineLogScanner::encodedBytesAtMost;

    BoundedLogFile log;
    std::unique_ptr<EngineLogScanner> scanner;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<char[]> report;
};

struct EngineWatcherDescriptors {
    // Written with the engine's end for the launcher, then closed.
    int status;
    // Closed by the launcher when it stops watching.
    int control;
    // The engine's output; -1 when it goes elsewhere, and relay is then null.
    int output;
};

// Watches the engine, a child of this process, and relays its output until both are over.
[[noreturn]] void runEngineWatcher(pid_t engine, EngineWatcherDescriptors descriptors,
                                   EngineOutputRelay* relay);

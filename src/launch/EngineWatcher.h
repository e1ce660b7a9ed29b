#pragma once

#include "launch/BoundedLogFile.h"
#include "launch/EngineLogScan.h"

#include <memory>
#include <sys/types.h>
#include <vector>

// The process between the launcher and a watched engine: the engine's parent, not the launcher's
// child, so the engine survives the launcher and is reaped by whoever outlives it. It copies the
// engine's output into the log and reads in it what a failure report needs, for as long as the
// engine prints, and tells the launcher, while the launcher watches, how the engine ended and what
// its output held. It always keeps reading, so the engine never waits on a full pipe whatever it
// prints, and leaves the log bounded (see BoundedLogFile).
//
// It begins as a copy of the launcher made by fork, where only async-signal-safe calls may run,
// and, as it may run for hours, it then starts this program afresh as a process of its own
// (named tarvolin-log), which holds a few MiB rather than all the launcher held. Where that
// fails it goes on as the copy.

// All that the process needs, allocated before fork.
struct EngineOutputRelay {
    // environment: the engine's, ending with a null; the fresh start gets it too.
    EngineOutputRelay(int log, const std::vector<char*>& environment);

    static constexpr std::size_t bufferBytes = std::size_t(128) << 10;
    // The engine's wait status, then what the scanner found.
    static constexpr std::size_t reportBytes = sizeof(int) + EngineLogScanner::encodedBytesAtMost;

    BoundedLogFile log;
    std::unique_ptr<EngineLogScanner> scanner;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<char[]> report;
    // The environment of the fresh start: the one given, then the variable that tells the fresh
    // process what to watch, written into freshVariable once that is known.
    std::vector<char*> freshEnvironment;
    char freshVariable[160] = {};
};

struct EngineWatcherDescriptors {
    // Written with the engine's end for the launcher, then closed.
    int status;
    // Closed by the launcher when it stops watching.
    int control;
    // The engine's output; -1 when it goes elsewhere, and relay is then null.
    int output;
};

// Watches the engine, a child of this process, and relays its output until both are over; starts
// this program afresh for it first when there is output to relay.
[[noreturn]] void runEngineWatcher(pid_t engine, EngineWatcherDescriptors descriptors,
                                   EngineOutputRelay* relay);

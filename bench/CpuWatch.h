#pragma once

#include <chrono>
#include <map>
#include <sys/types.h>
#include <vector>

// When a process stops working: its processor time, all its threads together, watched from
// outside by reading /proc. A burst of work (a click and all that follows from it) ends when
// that time stops growing.

using Clock = std::chrono::steady_clock;

class ProcessCpu {
public:
    explicit ProcessCpu(pid_t pid);

    // Reads the process's times again; true when any of its threads ran since the last reading
    // (a thread that came, or one that went having run).
    bool sample();
    // Processor time seen so far, in seconds: the growth of each thread while it was seen.
    double seconds() const { return double(ranNs) / 1e9; }
    pid_t pid() const { return id; }

private:
    pid_t id;
    // Per thread, from schedstat: nanoseconds, updated as the scheduler accounts them.
    std::map<pid_t, unsigned long long> threads;
    // utime + stime of the whole process, in clock ticks: it keeps the time of threads that
    // ended between two readings.
    unsigned long long ticks = 0;
    unsigned long long ranNs = 0;
};

struct Burst {
    // The last time each process was seen using the processor; since, for one that did not.
    std::vector<Clock::time_point> lastGrowth;
    // Whether each one did at all.
    std::vector<bool> ran;
};

// Polls the processes until none of them has run for quiet, and says when each last did after
// since. Throws std::runtime_error when they are still busy at the deadline or one is gone.
Burst waitForQuiet(std::vector<ProcessCpu*> processes, Clock::time_point since,
                   std::chrono::milliseconds quiet, std::chrono::milliseconds deadline);

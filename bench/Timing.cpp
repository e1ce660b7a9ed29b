/*
 * Times work on a clock that never steps back, and reads peak memory from the kernel.
 */
#include "Timing.h"

#include <algorithm>
#include <chrono>
#include <sys/resource.h>

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    // An even count gives the upper middle value: index 2 of four.
    return times[times.size() / 2];
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

#pragma once

#include <functional>
#include <vector>

// What both benchmarks measure with: wall time, the median of runs and the process's peak memory.

double seconds(const std::function<void()>& work);
// runs must not be empty.
double median(std::vector<double> times);
double peakMegabytes();

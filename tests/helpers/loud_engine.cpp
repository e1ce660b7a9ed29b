// Stands in for an engine that floods its output: prints numbered filler lines in large blocks,
// then the lines it was told to end with, and exits. Its arguments are left alone (the window
// passes its own), so what it does is read from "loud-engine.plan" in its working folder, one
// setting a line:
//   bytes <n>       filler to print, at least n bytes in whole lines (default 0)
//   middle <text>   a line printed once half the filler is out
//   last <text>     a line printed after the filler, in order; repeatable
//   status <n>      the exit status (default 0)
//   stay <ms>       how long to stay after the last line (default 0)
//   ended <file>    written with CLOCK_MONOTONIC's nanoseconds as it exits
// Each filler line reads "filler <number> ..." and is 64 bytes with its line end.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Plan {
    unsigned long long bytes = 0;
    std::string middle;
    std::vector<std::string> last;
    int status = 0;
    long stayMs = 0;
    std::string ended;
};

Plan readPlan() {
    Plan plan;
    std::ifstream file("loud-engine.plan");
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "bytes")
            plan.bytes = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "middle")
            plan.middle = value;
        else if (key == "last")
            plan.last.push_back(value);
        else if (key == "status")
            plan.status = std::atoi(value.c_str());
        else if (key == "stay")
            plan.stayMs = std::atol(value.c_str());
        else if (key == "ended")
            plan.ended = value;
    }
    return plan;
}

bool writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// 64 bytes with the line end.
void appendFiller(std::string& block, unsigned long long number) {
    char line[80];
    std::snprintf(line, sizeof line, "filler %012llu: the loud engine prints this to fill a log.\n",
                  number);
    block += line;
}

} // namespace

int main() {
    const Plan plan = readPlan();
    constexpr std::size_t blockBytes = 1 << 20;
    std::string block;
    block.reserve(blockBytes + 128);
    unsigned long long written = 0, number = 0;
    bool middleDone = plan.middle.empty();
    while (written < plan.bytes) {
        block.clear();
        while (block.size() < blockBytes && written + block.size() < plan.bytes)
            appendFiller(block, number++);
        if (!middleDone && written + block.size() >= plan.bytes / 2) {
            block += plan.middle + '\n';
            middleDone = true;
        }
        if (!writeAll(block.data(), block.size()))
            return 100;
        written += block.size();
    }
    if (!middleDone && !writeAll((plan.middle + '\n').data(), plan.middle.size() + 1))
        return 100;
    for (const std::string& line : plan.last)
        if (!writeAll((line + '\n').data(), line.size() + 1))
            return 100;
    if (plan.stayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(plan.stayMs));
    if (!plan.ended.empty()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::ofstream(plan.ended) << (static_cast<long long>(now.tv_sec) * 1000000000LL +
                                      now.tv_nsec);
    }
    return plan.status;
}

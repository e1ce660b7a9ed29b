#include "CpuWatch.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A small file of /proc in one read, "" when it is gone.
std::string readSmall(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return {};
    char buffer[1024];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    return std::string(buffer, got);
}

} // namespace

ProcessCpu::ProcessCpu(pid_t pid) : id(pid) {
    if (!sample() && threads.empty())
        throw std::runtime_error("process " + std::to_string(pid) + " cannot be watched");
}

bool ProcessCpu::sample() {
    bool grew = false;
    const std::string base = "/proc/" + std::to_string(id);
    // The fields after the command name, which may hold spaces and parentheses: utime and
    // stime are the 14th and 15th fields, the 12th and 13th after the name.
    const std::string stat = readSmall(base + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        throw std::runtime_error("process " + std::to_string(id) + " is gone");
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(stat.c_str() + nameEnd + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) == 2 &&
        utime + stime != ticks) {
        grew = grew || utime + stime > ticks;
        ticks = utime + stime;
    }
    DIR* tasks = opendir((base + "/task").c_str());
    if (!tasks)
        throw std::runtime_error("process " + std::to_string(id) + " is gone");
    std::map<pid_t, unsigned long long> now;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const std::string schedstat = readSmall(base + "/task/" + entry->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (std::sscanf(schedstat.c_str(), "%llu", &ns) != 1)
            continue; // ended meanwhile
        const auto tid = pid_t(std::stol(entry->d_name));
        now[tid] = ns;
        const auto before = threads.find(tid);
        const unsigned long long was = before == threads.end() ? 0 : before->second;
        if (ns > was) {
            grew = true;
            ranNs += ns - was;
        }
    }
    closedir(tasks);
    threads = std::move(now);
    return grew;
}

Burst waitForQuiet(std::vector<ProcessCpu*> processes, Clock::time_point since,
                   std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
    Burst burst{std::vector<Clock::time_point>(processes.size(), since),
                std::vector<bool>(processes.size(), false)};
    Clock::time_point lastAny = Clock::now();
    const Clock::time_point end = since + deadline;
    for (;;) {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < processes.size(); ++i)
            if (processes[i]->sample()) {
                burst.lastGrowth[i] = now;
                burst.ran[i] = true;
                lastAny = now;
            }
        if (now - lastAny >= quiet)
            return burst;
        if (now > end)
            throw std::runtime_error("still busy " + std::to_string(deadline.count()) +
                                     " ms after the action");
        // Often enough that the end is seen within about a millisecond, seldom enough that
        // the watching costs the watched next to nothing.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

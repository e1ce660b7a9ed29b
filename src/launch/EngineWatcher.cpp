#include "launch/EngineWatcher.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// After the engine's end, what it left in the pipe is read before the report goes; output that
// stays open longer belongs to a process the engine left behind, and the report does not wait
// for it.
constexpr std::int64_t drainMs = 250;
// A log past its head gets its kept end written this often while the engine prints.
constexpr std::int64_t tailWriteMs = 1000;
// Reads in a row before the other descriptors are looked at again.
constexpr int readsInARow = 16;

std::int64_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// This process may run for hours after the launcher ends: it must hold none of the launcher's
// descriptors (its single-instance lock, its display connection) nor its terminal, nor run
// signal handlers of the launcher's. keep holds the descriptors it goes on with.
void leaveTheLauncherBehind(const int* keep, int count) {
    const auto kept = [&](int fd) { return std::find(keep, keep + count, fd) != keep + count; };
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int standard = 0; standard <= 2; ++standard)
        if (null >= 0 && null != standard && !kept(standard))
            dup2(null, standard);
    // In ascending order, by insertion: they are few.
    int sorted[8];
    int sortedCount = 0;
    for (int i = 0; i < count && sortedCount < 8; ++i) {
        if (keep[i] < 0)
            continue;
        int at = sortedCount++;
        for (; at > 0 && sorted[at - 1] > keep[i]; --at)
            sorted[at] = sorted[at - 1];
        sorted[at] = keep[i];
    }
    unsigned low = 3;
    const auto closeFrom = [](unsigned first, unsigned last) {
        if (close_range(first, last, 0) == 0)
            return;
        rlimit limit{};
        const unsigned open = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536
                                  ? unsigned(limit.rlim_cur)
                                  : 65536U;
        for (unsigned fd = first; fd <= std::min(last, open); ++fd)
            close(int(fd));
    };
    for (int i = 0; i < sortedCount; ++i) {
        if (unsigned(sorted[i]) > low)
            closeFrom(low, unsigned(sorted[i]) - 1);
        low = std::max(low, unsigned(sorted[i]) + 1);
    }
    closeFrom(low, ~0U);

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &action, nullptr);
    // A launcher that stopped listening must not end this process by its absence.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    [[maybe_unused]] const int inRoot = chdir("/");
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

void report(int status, int wait, EngineOutputRelay* relay) {
    if (relay == nullptr) {
        writeAll(status, reinterpret_cast<const char*>(&wait), sizeof wait);
        return;
    }
    char* out = relay->report.get();
    std::memcpy(out, &wait, sizeof wait);
    const std::size_t size = sizeof wait + relay->scanner->encode(out + sizeof wait);
    writeAll(status, out, size);
}

constexpr char freshVariableName[] = "TARVOLIN_ENGINE_WATCHER";

// Starts this program afresh as the watcher, the engine its child still and the descriptors
// still open; returns only when that failed.
void startAfresh(pid_t engine, const EngineWatcherDescriptors& fds, EngineOutputRelay& relay) {
    char* out = relay.freshVariable;
    const std::size_t room = sizeof relay.freshVariable - 1;
    std::size_t at = 0;
    for (const char* c = freshVariableName; *c != '\0'; ++c)
        out[at++] = *c;
    out[at++] = '=';
    const int values[] = {int(engine), fds.status, fds.control, fds.output, relay.log.descriptor()};
    for (const int value : values) {
        char digits[12];
        int count = 0;
        unsigned rest = unsigned(value);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest > 0 && count < 12);
        while (count > 0 && at < room)
            out[at++] = digits[--count];
        if (at < room)
            out[at++] = ',';
    }
    out[at - 1] = '\0';
    for (const int fd : {fds.status, fds.control, fds.output, relay.log.descriptor()})
        fcntl(fd, F_SETFD, 0);
    static char name[] = "tarvolin-log";
    char* arguments[] = {name, nullptr};
    execve("/proc/self/exe", arguments, relay.freshEnvironment.data());
}

[[noreturn]] void watchAndRelay(pid_t engine, EngineWatcherDescriptors fds,
                                EngineOutputRelay* relay);

// The fresh start, before main and before most of the program's own static objects are made:
// a program started for anything else finds no such variable and goes on.
[[gnu::constructor(101)]] void watchWhenStartedAfresh() {
    const char* variable = getenv(freshVariableName);
    if (variable == nullptr)
        return;
    long values[5];
    for (long& value : values) {
        char* end = nullptr;
        value = std::strtol(variable, &end, 10);
        if (end == variable || (*end != ',' && *end != '\0'))
            return;
        variable = *end == ',' ? end + 1 : end;
    }
    // A process of its own now, holding only what it was given: allocating is allowed here.
    auto* relay = new EngineOutputRelay(int(values[4]), {nullptr});
    watchAndRelay(pid_t(values[0]), {int(values[1]), int(values[2]), int(values[3])}, relay);
}

} // namespace

EngineOutputRelay::EngineOutputRelay(int log, const std::vector<char*>& environment)
    : log(log, BoundedLogFile::engineHeadBytes, BoundedLogFile::engineTailBytes),
      scanner(std::make_unique<EngineLogScanner>()), buffer(new char[bufferBytes]),
      report(new char[reportBytes]) {
    // One left over in the launcher's own environment would be found first.
    const std::size_t nameSize = sizeof freshVariableName - 1;
    for (char* variable : environment)
        if (variable != nullptr && !(std::strncmp(variable, freshVariableName, nameSize) == 0 &&
                                     variable[nameSize] == '='))
            freshEnvironment.push_back(variable);
    freshEnvironment.push_back(freshVariable);
    freshEnvironment.push_back(nullptr);
}

void runEngineWatcher(pid_t engine, EngineWatcherDescriptors fds, EngineOutputRelay* relay) {
    const int keep[] = {fds.status, fds.control, fds.output, relay ? relay->log.descriptor() : -1};
    leaveTheLauncherBehind(keep, 4);
    // Without output to relay it ends with the watch, within seconds.
    if (relay != nullptr)
        startAfresh(engine, fds, *relay);
    watchAndRelay(engine, fds, relay);
}

namespace {

void watchAndRelay(pid_t engine, EngineWatcherDescriptors fds, EngineOutputRelay* relay) {
    // Told apart from the launcher in a process list.
    prctl(PR_SET_NAME, "tarvolin-log", 0, 0, 0);
    if (fds.output >= 0)
        fcntl(fds.output, F_SETFL, fcntl(fds.output, F_GETFL) | O_NONBLOCK);
    const int pidfd = openPidfd(engine);
    bool watched = true;
    bool reaped = false;
    int wait = 0;
    std::int64_t endedAt = 0;
    std::int64_t tailWrittenAt = nowMs();

    const auto endOfOutput = [&] {
        close(fds.output);
        fds.output = -1;
        relay->scanner->finish();
        relay->log.writeTail();
    };
    const auto stopWatching = [&] {
        close(fds.status);
        close(fds.control);
        watched = false;
    };

    for (;;) {
        const std::int64_t now = nowMs();
        if (watched && reaped && (fds.output < 0 || now >= endedAt + drainMs)) {
            if (fds.output >= 0) {
                relay->scanner->finish();
                relay->log.writeTail();
            }
            report(fds.status, wait, relay);
            stopWatching();
        }
        // The engine may run on, then adopted by the system.
        if (!watched && fds.output < 0)
            _exit(0);
        if (relay && relay->log.hasUnwrittenTail() && now >= tailWrittenAt + tailWriteMs) {
            relay->log.writeTail();
            tailWrittenAt = now;
        }

        pollfd polled[3];
        int count = 0;
        int controlAt = -1, pidfdAt = -1, outputAt = -1;
        if (watched)
            polled[controlAt = count++] = {fds.control, POLLIN, 0};
        if (!reaped && pidfd >= 0)
            polled[pidfdAt = count++] = {pidfd, POLLIN, 0};
        if (fds.output >= 0)
            polled[outputAt = count++] = {fds.output, POLLIN, 0};
        std::int64_t timeout = -1;
        const auto before = [&](std::int64_t deadline) {
            const std::int64_t left = std::max<std::int64_t>(deadline - now, 0);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        };
        if (watched && reaped)
            before(endedAt + drainMs);
        // Without pidfds the engine's end is looked for every 20 ms.
        if (!reaped && pidfd < 0)
            before(now + 20);
        if (relay && relay->log.hasUnwrittenTail())
            before(tailWrittenAt + tailWriteMs);
        const int ready = poll(polled, nfds_t(count), int(timeout));
        if (ready < 0 && errno != EINTR)
            _exit(1);

        if (controlAt >= 0 && polled[controlAt].revents != 0)
            stopWatching();
        if (!reaped && (pidfd < 0 || (pidfdAt >= 0 && polled[pidfdAt].revents != 0)) &&
            waitpid(engine, &wait, WNOHANG) == engine) {
            reaped = true;
            endedAt = nowMs();
        }
        if (outputAt >= 0 && polled[outputAt].revents != 0) {
            for (int i = 0; i < readsInARow; ++i) {
                const ssize_t n =
                    read(fds.output, relay->buffer.get(), EngineOutputRelay::bufferBytes);
                if (n > 0) {
                    relay->log.append(relay->buffer.get(), std::size_t(n));
                    relay->scanner->feed(relay->buffer.get(), std::size_t(n));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0 || errno != EAGAIN)
                    endOfOutput();
                break;
            }
        }
    }
}

} // namespace

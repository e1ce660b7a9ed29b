#include "launch/SystemEngineWatch.h"

#include "launch/EngineWatcher.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

SystemEngineWatch::~SystemEngineWatch() {
    if (control >= 0)
        close(control);
    if (status >= 0)
        close(status);
}

std::optional<EngineEnd> SystemEngineWatch::waitFor(std::chrono::milliseconds timeout) {
    if (end || status < 0)
        return end;
    pollfd fd{status, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready = poll(&fd, 1, static_cast<int>(std::max<qint64>(left.count(), 0)));
        if (ready > 0)
            break;
        if (ready == 0 || errno != EINTR)
            return std::nullopt;
    }
    // The watcher writes its report at once and closes the pipe: read to its end, which comes
    // within moments. A report is a few tens of kilobytes whatever the engine printed.
    QByteArray received(qsizetype(EngineOutputRelay::reportBytes), Qt::Uninitialized);
    qsizetype size = 0;
    while (size < received.size()) {
        const ssize_t n = read(status, received.data() + size, std::size_t(received.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size += n;
    }
    received.truncate(size);
    close(status);
    status = -1;
    int wait = 0;
    // The watcher gone without a word: the engine's end cannot be known any more.
    if (size < qsizetype(sizeof wait))
        return end;
    std::memcpy(&wait, received.constData(), sizeof wait);
    if (WIFSIGNALED(wait))
        end = EngineEnd{std::nullopt, WTERMSIG(wait)};
    else
        end = EngineEnd{WEXITSTATUS(wait), std::nullopt};
    // Without a log the watcher sees no output and sends only the end.
    if (size > qsizetype(sizeof wait))
        output = decodeEngineOutput(received.sliced(sizeof wait));
    return end;
}

#include "base/WorkerPool.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Room beyond the cores for the background owners (map art, archive reads for tips, the index
// writer, the start-up scan and fonts), each running at most one task at a time: a scan that sits
// on a thread must not take the threads a listing's loop counted on.
constexpr int backgroundOwners = 4;

class Pool : public QThreadPool {
public:
    Pool() {
        setObjectName(QStringLiteral("Tarvolin workers"));
        setMaxThreadCount(std::max(QThread::idealThreadCount(), 1) + backgroundOwners);
        setExpiryTimeout(-1);
    }
};

// A task handed to a worker through a release that the worker's first step acquires. The pool's
// queue orders the two threads as well, under Qt's own lock; but ThreadSanitizer does not see into
// Qt's library, and this lets it see the hand-over, so that it checks everything else.
class Task : public QRunnable {
public:
    explicit Task(std::function<void()> work) : work(std::move(work)) {
        handedOver.store(true, std::memory_order_release);
    }
    void run() override {
        (void)handedOver.load(std::memory_order_acquire);
        work();
    }

private:
    std::function<void()> work;
    std::atomic<bool> handedOver{false};
};

} // namespace

QThreadPool& workerPool() {
    // Ended with the program's statics, once every owner has waited for its own tasks.
    static Pool pool;
    return pool;
}

void startOnWorker(std::function<void()> task) {
    workerPool().start(new Task(std::move(task)));
}

bool tryStartOnWorker(std::function<void()> task) {
    auto* made = new Task(std::move(task));
    if (workerPool().tryStart(made))
        return true;
    delete made;
    return false;
}

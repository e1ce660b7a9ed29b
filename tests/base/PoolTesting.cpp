/*
 * Runs a test's work on another thread and waits for its end no longer than a deadline. The caller
 * and the threads share one Ended, whose single condition variable announces both a busy worker
 * and the end of the work.
 */
#include "PoolTesting.h"

#include "base/WorkerPool.h"

#include <QThreadPool>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared with the threads, which may outlive a test that gave up on them.
struct Ended {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
    int busy = 0;

    void end() {
        const std::lock_guard guard(lock);
        ended = true;
        changed.notify_all();
    }
    bool waitFor(std::chrono::milliseconds deadline) {
        std::unique_lock guard(lock);
        // The condition is checked before waiting too, so an end that came earlier is not missed.
        return changed.wait_for(guard, deadline, [&] { return ended; });
    }
};

} // namespace

bool endsWithin(std::chrono::milliseconds deadline, std::function<void()> work) {
    auto state = std::make_shared<Ended>();
    std::thread([state, work = std::move(work)] {
        work();
        state->end();
    }).detach();
    return state->waitFor(deadline);
}

bool withEveryWorkerBusy(std::chrono::milliseconds deadline, std::function<void()> work) {
    auto state = std::make_shared<Ended>();
    const int threads = workerPool().maxThreadCount();
    for (int t = 0; t < threads; ++t)
        startOnWorker([state, threads, first = t == 0, work] {
            // Each task counts itself and waits until all are counted, which proves that every
            // pool thread is taken. Then the first does the work while the others hold their
            // threads until it ends.
            std::unique_lock guard(state->lock);
            ++state->busy;
            state->changed.notify_all();
            state->changed.wait(guard, [&] { return state->busy == threads; });
            if (!first) {
                state->changed.wait(guard, [&] { return state->ended; });
                return;
            }
            // end() locks the same mutex, so keeping it here would block this thread on itself.
            guard.unlock();
            work();
            state->end();
        });
    return state->waitFor(deadline);
}

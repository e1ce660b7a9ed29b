/*
 * Folds repeated requests into one queued or running pass, plus at most one repeat. run() sets the
 * flags under the lock and hands runPasses() to a worker, which loops while requests came in
 * during a pass. Waiters sleep on the condition it signals at its end.
 */
#include "base/SerialWork.h"

#include "base/WorkerPool.h"

#include <utility>

SerialWork::SerialWork(std::function<void()> pass)
    : state(std::make_shared<State>(std::move(pass))) {}

SerialWork::~SerialWork() {
    std::unique_lock guard(state->lock);
    state->closed = true;
    state->ended.wait(guard, [&] { return !state->running; });
}

void SerialWork::run() {
    {
        const std::lock_guard guard(state->lock);
        if (state->running) {
            state->again = true;
            return;
        }
        if (state->queued)
            return;
        state->queued = true;
    }
    try {
        startOnWorker([state = state] { runPasses(state); });
    } catch (...) {
        // Nothing queued (its memory refused): a wait must not wait for it.
        const std::lock_guard guard(state->lock);
        state->queued = false;
        throw;
    }
}

void SerialWork::runPasses(const std::shared_ptr<State>& state) {
    std::unique_lock guard(state->lock);
    // Falls under the same hold of the lock in which running rises, so waitUntilDone() cannot see
    // both false before the pass.
    state->queued = false;
    if (state->closed) {
        state->ended.notify_all();
        return;
    }
    state->running = true;
    do {
        // Cleared before the pass, so three requests made during it earn one more round together.
        state->again = false;
        guard.unlock();
        try {
            state->pass();
        } catch (...) {
            guard.lock();
            if (!state->failure)
                state->failure = std::current_exception();
            guard.unlock();
        }
        guard.lock();
    } while (state->again && !state->closed);
    state->running = false;
    state->ended.notify_all();
}

void SerialWork::waitUntilDone() {
    std::unique_lock guard(state->lock);
    state->ended.wait(guard, [&] { return !state->queued && !state->running; });
    // Emptied as it is thrown, so one failure reaches one waiter.
    if (state->failure)
        std::rethrow_exception(std::exchange(state->failure, nullptr));
}

#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// One owner's background work on the worker pool (WorkerPool.h), never two passes at once: run()
// asks for a pass of the owner's function, which starts on a worker unless one is queued or under
// way already; one under way goes again once it ends. The owner keeps what is to be done and the
// pass takes it from there, so work queued meanwhile is seen by the pass that follows. Nothing
// waits on the pool while nothing is asked: an owner that asks nothing takes no thread.
//
// The function runs with no lock of this held. What it throws is kept and rethrown by the next
// waitUntilDone(); the owner catches what it can answer for itself.
class SerialWork {
public:
    explicit SerialWork(std::function<void()> pass);
    SerialWork(const SerialWork&) = delete;
    SerialWork& operator=(const SerialWork&) = delete;
    // Waits for the pass under way, if any; a pass still queued never runs. The owner makes the
    // pass short first (tells it to stop, drops what is queued).
    ~SerialWork();

    // A pass starts after this, on a worker.
    void run();
    // Returns once no pass is queued or under way: everything asked before the call is done. Not
    // from a task of the pool itself, which the pass may be queued behind.
    void waitUntilDone();

private:
    struct State {
        explicit State(std::function<void()> pass) : pass(std::move(pass)) {}
        std::mutex lock; // over what follows but pass
        std::condition_variable ended;
        const std::function<void()> pass;
        bool closed = false; // the owner is gone: a pass that starts late calls nothing
        bool queued = false;
        bool running = false;
        bool again = false;
        std::exception_ptr failure;
    };
    static void runPasses(const std::shared_ptr<State>& state);

    // Shared with the queued task, which may start after this is gone.
    std::shared_ptr<State> state;
};

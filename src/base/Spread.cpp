#include "base/Spread.h"

#include "base/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// Shared with the helpers, which may start after the caller has returned: a helper that finds
// no batch left touches nothing but this.
struct Loop {
    std::size_t count = 0;
    std::size_t batch = 1;
    const std::function<void(std::size_t)>* work = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};

    std::mutex lock; // over what follows
    std::condition_variable helpersEnded;
    int helpersWorking = 0;
    std::exception_ptr error;

    // Takes batches until none is left or one has failed. A helper counts itself in before its
    // first take: the caller, whose take comes later, then sees it there and waits for it.
    void run() {
        try {
            while (!failed.load(std::memory_order_acquire)) {
                const std::size_t first = next.fetch_add(batch, std::memory_order_acq_rel);
                if (first >= count)
                    return;
                const std::size_t last = std::min(count, first + batch);
                for (std::size_t i = first; i < last; ++i)
                    (*work)(i);
            }
        } catch (...) {
            const std::lock_guard guard(lock);
            if (!error)
                error = std::current_exception();
            failed.store(true, std::memory_order_release);
        }
    }

    void help() {
        {
            const std::lock_guard guard(lock);
            ++helpersWorking;
        }
        run();
        const std::lock_guard guard(lock);
        if (--helpersWorking == 0)
            helpersEnded.notify_all();
    }
};

} // namespace

void spread(std::size_t count, int threads, const std::function<void(std::size_t)>& work,
            std::size_t batch) {
    batch = std::max<std::size_t>(batch, 1);
    const std::size_t batches = count / batch + (count % batch != 0);
    const std::size_t helpers =
        std::min(std::size_t(std::max(threads, 1) - 1), batches == 0 ? 0 : batches - 1);
    if (helpers == 0) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    auto loop = std::make_shared<Loop>();
    loop->count = count;
    loop->batch = batch;
    loop->work = &work;
    try {
        for (std::size_t h = 0; h < helpers; ++h)
            if (!tryStartOnWorker([loop] { loop->help(); }))
                break;
    } catch (...) {
        // A helper whose memory was refused leaves its share to the caller, which must not leave
        // while helpers already started use the work.
    }
    loop->run();
    // Every batch is taken or the loop failed: only helpers inside a batch remain to be waited
    // for, and a helper not yet counted here finds nothing left to take.
    std::unique_lock guard(loop->lock);
    loop->helpersEnded.wait(guard, [&] { return loop->helpersWorking == 0; });
    if (loop->error)
        std::rethrow_exception(loop->error);
}

// An owner's background work on the worker pool: one pass at a time, work queued meanwhile done,
// a failure given to whoever waits, and an owner that goes never waiting behind other work.
#include "base/SerialWork.h"

#include "PoolTesting.h"
#include "base/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Work queued from several threads at once while passes take it.
TEST(SerialWork, PassesNeverOverlapAndDoEverythingQueued) {
    std::mutex lock;
    std::deque<int> queued;
    std::vector<int> done;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    SerialWork work([&] {
        const int now = ++inside;
        mostInside = std::max(mostInside.load(), now);
        std::unique_lock guard(lock);
        while (!queued.empty()) {
            const int item = queued.front();
            queued.pop_front();
            guard.unlock();
            std::this_thread::yield();
            guard.lock();
            done.push_back(item);
        }
        guard.unlock();
        --inside;
    });
    // The askers are workers too, as in the program, where work is asked for from the window's
    // thread and from the pool's.
    std::condition_variable askersEnded;
    int asking = 4;
    for (int t = 0; t < 4; ++t)
        startOnWorker([&, t] {
            for (int i = 0; i < 500; ++i) {
                {
                    const std::lock_guard guard(lock);
                    queued.push_back(t * 1000 + i);
                }
                work.run();
            }
            const std::lock_guard guard(lock);
            --asking;
            askersEnded.notify_all();
        });
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(askersEnded.wait_for(guard, 60s, [&] { return asking == 0; }));
    }
    work.waitUntilDone();
    EXPECT_EQ(mostInside, 1);
    const std::lock_guard guard(lock);
    EXPECT_TRUE(queued.empty());
    ASSERT_EQ(done.size(), 2000u);
    std::sort(done.begin(), done.end());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(done[std::size_t(t * 500 + i)], t * 1000 + i);
}

TEST(SerialWork, AFailureReachesTheNextWaitOnce) {
    bool fail = true;
    SerialWork work([&] {
        if (fail)
            throw std::runtime_error("disk refused");
    });
    work.run();
    EXPECT_THROW(work.waitUntilDone(), std::runtime_error);
    fail = false;
    work.run();
    EXPECT_NO_THROW(work.waitUntilDone());
}

TEST(SerialWork, GoingAwayWaitsForThePassUnderWay) {
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        SerialWork work([&] {
            started = true;
            std::this_thread::sleep_for(100ms);
            ended = true;
        });
        work.run();
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!started && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        ASSERT_TRUE(started);
    }
    EXPECT_TRUE(ended) << "the pass was still running when its owner went";
}

// Its pass queued behind a pool whose threads are all busy: the owner goes at once, and the pass
// never runs on what is gone.
TEST(SerialWork, GoingAwayDoesNotWaitForAPassStillQueued) {
    auto ran = std::make_shared<std::atomic<bool>>(false);
    EXPECT_TRUE(withEveryWorkerBusy(60s, [&] {
        EXPECT_TRUE(endsWithin(10s, [ran] {
            SerialWork work([ran] { *ran = true; });
            work.run();
        }));
    }));
    // The pool is free again: a pass still queued would have run by the time this one has.
    SerialWork later([] {});
    later.run();
    later.waitUntilDone();
    EXPECT_FALSE(*ran);
}

} // namespace

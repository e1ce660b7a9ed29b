// Work spread over threads: every index once, and a failure on any thread reaches the caller
// instead of ending the program.
#include "base/Spread.h"

#include "PoolTesting.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(Spread, CallsTheWorkOnceForEveryIndexWhateverTheThreads) {
    for (const std::size_t count :
         {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(10000)})
        for (const int threads : {0, 1, 2, 4}) {
            std::vector<std::atomic<int>> calls(count);
            spread(count, threads, [&](std::size_t i) { ++calls[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(calls[i], 1) << "index " << i << " of " << count << ", " << threads;
        }
}

TEST(Spread, AFailureOnAHelperThreadReachesTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> failedElsewhere{false};
    // The caller's batches wait for a helper's failure, so a helper has failed before it ends.
    EXPECT_THROW(spread(10000, 4,
                        [&](std::size_t) {
                            if (std::this_thread::get_id() != caller) {
                                failedElsewhere = true;
                                throw std::runtime_error("damaged archive");
                            }
                            const auto until =
                                std::chrono::steady_clock::now() + std::chrono::seconds(10);
                            while (!failedElsewhere && std::chrono::steady_clock::now() < until)
                                std::this_thread::yield();
                        }),
                 std::runtime_error);
    EXPECT_TRUE(failedElsewhere) << "no helper thread ran";
}

TEST(Spread, AFailureOnTheCallersThreadReachesItToo) {
    EXPECT_THROW(spread(10, 1,
                        [](std::size_t i) {
                            if (i == 5)
                                throw std::runtime_error("damaged archive");
                        }),
                 std::runtime_error);
}

// What each index gives, and their sum, whatever the threads and the batches: each index is worked
// once, with no index lost or done twice at a batch's edges.
TEST(Spread, GivesTheSameResultsWhateverTheThreadsAndTheBatch) {
    constexpr std::size_t count = 5000;
    auto value = [](std::size_t i) { return (i * 2654435761u) % 1000003u; };
    std::vector<std::size_t> expected(count);
    for (std::size_t i = 0; i < count; ++i)
        expected[i] = value(i);
    for (const std::size_t batch : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(32),
                                    std::size_t(4999), std::size_t(6000)})
        for (const int threads : {1, 2, 3, 8, 1000}) {
            std::vector<std::size_t> results(count);
            std::vector<std::atomic<int>> calls(count);
            spread(
                count, threads,
                [&](std::size_t i) {
                    ++calls[i];
                    results[i] = value(i);
                },
                batch);
            EXPECT_EQ(results, expected) << "batch " << batch << ", " << threads << " threads";
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(calls[i], 1) << "index " << i << ", batch " << batch << ", " << threads;
        }
}

// Loops inside loops: each inner loop's caller is a thread of the outer one, and takes part in it,
// so nothing waits for a thread that a loop further out holds.
TEST(Spread, ANestedLoopEnds) {
    std::atomic<std::size_t> sum{0};
    EXPECT_TRUE(endsWithin(60s, [&] {
        spread(
            16, 8,
            [&](std::size_t outer) {
                spread(
                    16, 8,
                    [&](std::size_t middle) {
                        spread(500, 8, [&](std::size_t inner) { sum += outer + middle + inner; });
                    },
                    1);
            },
            1);
    }));
    std::size_t expected = 0;
    for (std::size_t outer = 0; outer < 16; ++outer)
        for (std::size_t middle = 0; middle < 16; ++middle)
            for (std::size_t inner = 0; inner < 500; ++inner)
                expected += outer + middle + inner;
    EXPECT_EQ(sum, expected);
}

// From a task of the pool while no other thread is free: no helper can start, and the caller
// does every index itself instead of waiting for one.
TEST(Spread, ALoopOnABusyPoolRunsOnItsCallerAlone) {
    std::set<std::thread::id> workers;
    std::thread::id caller;
    std::size_t calls = 0;
    EXPECT_TRUE(withEveryWorkerBusy(60s, [&] {
        caller = std::this_thread::get_id();
        spread(
            1000, 4,
            [&](std::size_t) {
                workers.insert(std::this_thread::get_id());
                ++calls;
            },
            1);
    }));
    EXPECT_EQ(calls, 1000u);
    EXPECT_EQ(workers, std::set<std::thread::id>({caller}));
}

TEST(Spread, AFailureInANestedLoopReachesTheOuterCaller) {
    try {
        spread(
            8, 4,
            [&](std::size_t outer) {
                spread(200, 4, [&](std::size_t inner) {
                    if (outer == 3 && inner == 150)
                        throw std::runtime_error("damaged archive");
                });
            },
            1);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "damaged archive");
    }
}

// The caller fails while helpers are in the middle of their work: the failure reaches it only
// once they have ended, since the work's data may be gone as soon as the caller has it.
TEST(Spread, AFailureReachesTheCallerOnceEveryBatchUnderWayHasEnded) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> inside{0};
    int insideAtTheEnd = -1;
    try {
        spread(
            64, 4,
            [&](std::size_t) {
                if (std::this_thread::get_id() == caller) {
                    const auto until = std::chrono::steady_clock::now() + 10s;
                    while (inside < 2 && std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                    throw std::runtime_error("damaged archive");
                }
                ++inside;
                std::this_thread::sleep_for(20ms);
                --inside;
            },
            1);
    } catch (const std::runtime_error&) {
        insideAtTheEnd = inside.load();
    }
    EXPECT_EQ(insideAtTheEnd, 0) << "-1: nothing was thrown; more: work still running";
}

TEST(Spread, NoBatchStartsAfterAFailure) {
    std::atomic<std::size_t> calls{0};
    EXPECT_THROW(spread(
                     100000, 4,
                     [&](std::size_t i) {
                         ++calls;
                         if (i == 0)
                             throw std::runtime_error("damaged archive");
                         std::this_thread::sleep_for(10us);
                     },
                     1),
                 std::runtime_error);
    EXPECT_LT(calls, 1000u);
}

} // namespace

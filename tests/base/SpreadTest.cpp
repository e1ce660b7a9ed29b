// Work spread over threads: every index once, and a failure on any thread reaches the caller
// instead of ending the program.
#include "base/Spread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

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

} // namespace

#include "base/Spread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

void spread(std::size_t count, int threads, const std::function<void(std::size_t)>& work) {
    constexpr std::size_t batch = 32;
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(batch);
            if (first >= count)
                return;
            const std::size_t last = std::min(count, first + batch);
            for (std::size_t i = first; i < last; ++i)
                work(i);
        }
    };
    const std::size_t helpers =
        std::min(std::size_t(std::max(threads, 1) - 1), count / (2 * batch));
    std::vector<std::exception_ptr> errors(helpers);
    std::vector<std::thread> running;
    running.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        running.emplace_back([&run, &error = errors[t]] {
            try {
                run();
            } catch (...) {
                error = std::current_exception();
            }
        });
    std::exception_ptr own;
    try {
        run();
    } catch (...) {
        own = std::current_exception();
    }
    for (std::thread& t : running)
        t.join();
    if (own)
        std::rethrow_exception(own);
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

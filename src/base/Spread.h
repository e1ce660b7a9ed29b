#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) for each i below count on the calling thread and up to threads - 1 helpers: each
// takes the next small batch, so a slow stretch does not leave the other threads idle, and a count
// too small to share runs on the caller alone. An exception thrown by work on any thread reaches
// the caller, once every thread has ended; the other threads finish their batches first.
void spread(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

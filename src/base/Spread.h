#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) for each i below count on the calling thread and up to threads - 1 helpers from
// the worker pool (WorkerPool.h): each thread takes the next batch of indices, so a slow stretch
// does not leave the others idle, and a count of one batch runs on the caller alone. Helpers are
// taken only from threads idle at the call: with the pool busy, or from inside another spread's
// work, the caller does what no helper took, so a loop never waits for a thread to come free.
//
// An exception thrown by work on any thread reaches the caller once every batch under way has
// ended; no batch starts after it. The first one thrown is the one that reaches the caller.
void spread(std::size_t count, int threads, const std::function<void(std::size_t)>& work,
            std::size_t batch = 32);

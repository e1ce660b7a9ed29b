#pragma once

#include <chrono>
#include <functional>

// Runs work on a thread of its own and returns whether it ended within the deadline: a loop or a
// wait that hangs fails its test instead of holding up the whole run. A thread that does not end
// is left behind.
bool endsWithin(std::chrono::milliseconds deadline, std::function<void()> work);

// Calls work on one of the worker pool's threads while every other one is taken by a task that
// waits for it to return, so that the pool has no thread to spare; returns whether it returned
// within the deadline.
bool withEveryWorkerBusy(std::chrono::milliseconds deadline, std::function<void()> work);

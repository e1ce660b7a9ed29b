#pragma once

#include <functional>

class QThreadPool;

// The program's worker threads: every background task and every parallel loop runs on them, so
// that the threads made stay few and are made once. Its threads never end while the program runs:
// a thread made anew takes an arena of glibc's allocator of its own, and threads made again and
// again (one per listing, one per index write) grew the process by megabytes, Get after Get.
//
// Nothing queued here may wait for a task queued after it: with every thread busy, that task
// would never start. Loops (Spread.h) therefore never wait for a helper that has not started, and
// owners of background work (SerialWork.h) are waited for only from outside the pool.
QThreadPool& workerPool();

// Runs task on a worker, queued until one is free. The task must not throw: an exception leaving
// a worker ends the program.
void startOnWorker(std::function<void()> task);
// Runs task on a worker that is free now; false, and nothing runs, when none is.
bool tryStartOnWorker(std::function<void()> task);

#include "base/WorkerPool.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace {

// Room beyond the cores for the background owners (map art, archive reads for tips, the index
// writer, the fonts at start-up), each running at most one task at a time: a scan that sits on
// a thread must not take the threads a listing's loop counted on.
constexpr int backgroundOwners = 4;

class Pool : public QThreadPool {
public:
    Pool() {
        setObjectName(QStringLiteral("Tarvolin workers"));
        setMaxThreadCount(std::max(QThread::idealThreadCount(), 1) + backgroundOwners);
        setExpiryTimeout(-1);
    }
};

} // namespace

QThreadPool& workerPool() {
    // Ended with the program's statics, once every owner has waited for its own tasks.
    static Pool pool;
    return pool;
}

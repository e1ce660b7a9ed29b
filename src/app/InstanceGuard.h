#pragma once

#include <QString>

// Keeps a second copy of the program from running in the same user session. The lock is a file
// lock, so the kernel releases it when the process ends, however it ends.
class InstanceGuard {
public:
    // Tries to take the guard of this name; check acquired().
    explicit InstanceGuard(const QString& name);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    bool acquired() const { return fd >= 0; }

    // Where the lock file of this name lives for the current user.
    static QString lockPath(const QString& name);

private:
    int fd = -1;
};

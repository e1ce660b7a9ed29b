#pragma once

#include <QString>
#include <optional>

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
    // Why the guard could not even be asked for, when another copy holding it is not the reason:
    // the folder of the lock belongs to someone else, or cannot be made. The program cannot know
    // whether it runs twice then, and says so instead of ending without a word.
    const std::optional<QString>& refusal() const { return refused; }

    // Where the lock file of this name lives for the current user: the runtime folder when it is
    // the user's own, else a folder of his own in the temporary folder.
    static QString lockPath(const QString& name);

private:
    int fd = -1;
    std::optional<QString> refused;
};

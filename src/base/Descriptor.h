#pragma once

#include <unistd.h>

// A file or folder descriptor, closed when it goes out of scope, so that no way out of a scan of
// thousands of archives leaks one; -1 holds nothing.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int fd = -1) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <cstdint>
#include <sys/types.h>
#include <vector>

// A private X server and a client of it that works a program's windows as a player does: it
// finds them, looks at what they show and sends the pointer and the keys through XTest, the
// events a real mouse and keyboard make.

// Xvfb on a display number of its own, which never resets itself as its clients come and go.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    QString name() const { return displayName; }
    pid_t serverPid() const { return pid_t(server.processId()); }

private:
    QProcess server;
    QString displayName;
};

// What a window shows, in grey levels, one byte a pixel.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // Whether any pixel in the rectangle (clipped to the picture) is darker than limit.
    bool hasInk(const QRect& area, int limit) const;
};

class XClient {
public:
    explicit XClient(const QString& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // The top-level windows on screen that the process says are its own.
    std::vector<unsigned long> windowsOf(pid_t pid);
    // In screen coordinates: with no window manager a window has no frame.
    QRect geometry(unsigned long window);
    GreyPicture picture(unsigned long window);

    void movePointer(int x, int y);
    // Presses and releases the first button where the pointer is.
    void click();
    // Presses and releases the key, X's name for it ("Return").
    void key(const char* name);

private:
    struct _XDisplay* display = nullptr;
};

/*
 * Starts an Xvfb server that lives as long as its object, and works programs on it over a separate
 * Xlib connection. The server's constructor blocks until the display number is known, so the name
 * can go straight to a client and to the programs it will watch. The client turns a process id
 * into window ids, which then give geometry and grey pixels. Input is not addressed to a window:
 * the pointer must be moved over a target before a click.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Only reached when something is wrong.
constexpr int startDeadlineMs = 30000;

} // namespace

PrivateDisplay::PrivateDisplay() {
    // -displayfd takes a free number itself, atomically, and writes it when the server is ready;
    // two benches started at once cannot end up sharing one server.
    server.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output carries the display number, so the server's messages are kept apart from it
    // and dropped.
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-ac"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    if (!server.waitForStarted(startDeadlineMs))
        fail(QStringLiteral("Xvfb cannot be started: ") + server.errorString());
    QByteArray number;
    // The number can arrive in pieces, so read up to the newline: "1" may be the start of "12". A
    // timeout or an early exit also ends the loop.
    while (!number.contains('\n') && server.waitForReadyRead(startDeadlineMs))
        number += server.readAllStandardOutput();
    bool ok = false;
    number.trimmed().toInt(&ok);
    if (!ok)
        fail(QStringLiteral("Xvfb did not say which display it took"));
    // The conversion above only checks the digits; the text itself makes the name, "99\n" becoming
    // ":99".
    displayName = u':' + QString::fromLatin1(number.trimmed());
}

PrivateDisplay::~PrivateDisplay() {
    // Asked, not killed, so that it removes its lock file and socket.
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        // Returns at once if the server has ended; after a kill it waits until the process is
        // gone.
        server.waitForFinished(5000);
    }
}

bool GreyPicture::hasInk(const QRect& area, int limit) const {
    // QRect's right and bottom are inclusive (width 10 from 0 ends at 9), hence <= below. An area
    // outside the picture becomes empty and gives false.
    const QRect clipped = area.intersected(QRect(0, 0, width, height));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (at(x, y) < limit)
                return true;
    return false;
}

XClient::XClient(const QString& name) : display(XOpenDisplay(name.toLocal8Bit().constData())) {
    if (!display)
        fail(QStringLiteral("cannot connect to the X server at ") + name);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        fail(QStringLiteral("the X server at %1 has no XTest").arg(name));
}

XClient::~XClient() {
    // Must come before the server ends: by default Xlib exits the whole process when its
    // connection breaks.
    XCloseDisplay(display);
}

std::vector<unsigned long> XClient::windowsOf(pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> found;
    // Lists only the root's direct children, from the bottom of the stack to the top, so the
    // topmost match comes last.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib hands over format 32 items as C longs, even where those are 64 bits wide, hence the
        // cast to unsigned long.
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data && format == 32 && items == 1 &&
            pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
            found.push_back(children[i]);
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

QRect XClient::geometry(unsigned long window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        fail(QStringLiteral("window %1 is gone").arg(window));
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, so the window's own corner is
    // translated to the root instead.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

GreyPicture XClient::picture(unsigned long window) {
    const QRect area = geometry(window);
    // The window must be viewable and wholly on screen, or the server refuses the request.
    XImage* image = XGetImage(display, window, 0, 0, unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        fail(QStringLiteral("cannot read the picture of window %1").arg(window));
    GreyPicture grey{area.width(), area.height(), {}};
    grey.pixels.resize(std::size_t(area.width()) * std::size_t(area.height()));
    // The server's TrueColor visual of 24 bits: eight bits each of red, green and blue.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                           blue = pixel & 0xFF;
            // The weights add up to 1000, so white stays 255; pure green gives 149.
            grey.pixels[std::size_t(y) * area.width() + x] =
                std::uint8_t((red * 299 + green * 587 + blue * 114) / 1000);
        }
    XDestroyImage(image);
    return grey;
}

void XClient::movePointer(int x, int y) {
    // Coordinates are absolute, so a point in a window needs its geometry's corner added; -1 means
    // the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // Waits until the server has handled the event, not until the program has reacted to it.
    XSync(display, False);
}

void XClient::click() {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void XClient::key(const char* name) {
    const KeySym symbol = XStringToKeysym(name);
    // No modifier is pressed, so "A" finds the same key as "a" and types the small letter.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0)
        fail(QStringLiteral("the X server has no key %1").arg(QString::fromLatin1(name)));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

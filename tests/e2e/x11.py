"""What the end-to-end scripts need from the X server beyond xdotool, through libX11 itself.

  x11.py close WINDOW      asks the window to close as a window manager's close button does
  x11.py type WINDOW       prints the window's _NET_WM_WINDOW_TYPE atoms, one a line
  x11.py icon WINDOW [DIR] prints the sizes of the window's _NET_WM_ICON pictures, one a line
                           (WIDTHxHEIGHT), and with DIR saves each as DIR/WIDTHxHEIGHT.pam
  x11.py maps              prints "ready" once watching, then, on SIGUSR1, every top-level
                           window mapped in between, one a line
  x11.py hold              prints "ready" once connected and stays connected until it is ended

The scripts run without a window manager, so nothing else turns a close into WM_DELETE_WINDOW, and
xdotool of Debian 12 has no command for it. ctypes keeps this free of packages the build does not
already pull in.
"""

import ctypes
import signal
import sys

x11 = ctypes.CDLL("libX11.so.6")

Atom = ctypes.c_ulong
Window = ctypes.c_ulong

x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetAtomName.restype = ctypes.c_void_p
x11.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
    ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]

CLIENT_MESSAGE = 33
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
ANY_PROPERTY_TYPE = 0


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", Window), ("window", Window),
                ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    # XEvent is padded to 24 longs whatever the member.
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("map", MapEvent),
                ("pad", ctypes.c_long * 24)]


def atom(display, name):
    return x11.XInternAtom(display, name.encode(), 0)


def cardinals(display, window, name):
    """The 32-bit items of a window property, however long; empty when it is not set."""
    kind, fmt = Atom(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    x11.XGetWindowProperty(display, window, atom(display, name), 0, 1 << 24, 0, ANY_PROPERTY_TYPE,
                           ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                           ctypes.byref(after), ctypes.byref(data))
    if not data.value:
        return []
    items = list((ctypes.c_ulong * count.value).from_address(data.value)) if fmt.value == 32 else []
    x11.XFree(data)
    return items


def atom_list(display, window, name):
    """The atoms a window property holds; empty when it is not set or holds something else."""
    kind, fmt = Atom(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    x11.XGetWindowProperty(display, window, atom(display, name), 0, 1024, 0, ANY_PROPERTY_TYPE,
                           ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                           ctypes.byref(after), ctypes.byref(data))
    if not data.value:
        return []
    # Format 32 items arrive as longs on the client side, whatever their width on the wire.
    atoms = list((Atom * count.value).from_address(data.value)) if fmt.value == 32 else []
    x11.XFree(data)
    return atoms


def close(display, window):
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = atom(display, "WM_PROTOCOLS")
    event.client.format = 32
    event.client.data[0] = atom(display, "WM_DELETE_WINDOW")
    event.client.data[1] = 0  # CurrentTime
    if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
        sys.exit("cannot send WM_DELETE_WINDOW")
    x11.XSync(display, 0)


def window_types(display, window):
    for value in atom_list(display, window, "_NET_WM_WINDOW_TYPE"):
        name = x11.XGetAtomName(display, value)
        print(ctypes.string_at(name).decode())
        x11.XFree(name)


def icon(display, window, folder):
    # Pictures follow one another: width, height, then width * height ARGB pixels.
    items = cardinals(display, window, "_NET_WM_ICON")
    at = 0
    while at + 2 <= len(items):
        width, height = items[at], items[at + 1]
        pixels = items[at + 2:at + 2 + width * height]
        if len(pixels) != width * height:
            sys.exit("_NET_WM_ICON ends inside a picture")
        print(f"{width}x{height}")
        if folder:
            rgba = bytearray()
            for argb in pixels:
                rgba += bytes(((argb >> 16) & 255, (argb >> 8) & 255, argb & 255,
                               (argb >> 24) & 255))
            with open(f"{folder}/{width}x{height}.pam", "wb") as out:
                out.write(f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 4\nMAXVAL 255\n"
                          "TUPLTYPE RGB_ALPHA\nENDHDR\n".encode() + bytes(rgba))
        at += 2 + width * height


def maps(display):
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XSync(display, 0)
    # Blocked before "ready", so that a signal sent right after it is not lost.
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})
    print("ready", flush=True)
    signal.sigwait({signal.SIGUSR1})
    # The server answers the sync after every request it handled before, so every map made by a
    # client that has already ended is queued by now.
    x11.XSync(display, 0)
    event = Event()
    while x11.XPending(display):
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_NOTIFY:
            print(event.map.window)


def hold():
    # An X server resets itself whenever its last client leaves, and turns away a client that
    # connects during the reset.
    print("ready", flush=True)
    while True:
        signal.pause()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    try:
        command = sys.argv[1]
        if command == "close" and len(sys.argv) == 3:
            close(display, int(sys.argv[2], 0))
        elif command == "type" and len(sys.argv) == 3:
            window_types(display, int(sys.argv[2], 0))
        elif command == "icon" and len(sys.argv) in (3, 4):
            icon(display, int(sys.argv[2], 0), sys.argv[3] if len(sys.argv) == 4 else None)
        elif command == "maps" and len(sys.argv) == 2:
            maps(display)
        elif command == "hold" and len(sys.argv) == 2:
            hold()
        else:
            sys.exit(__doc__)
    finally:
        x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()

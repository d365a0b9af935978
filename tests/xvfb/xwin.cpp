// Small X jobs for the tests, done as other programs do them:
//   xwin make W H   a plain black window, as XScreenSaver makes one for its
//                   hacks; prints its id, then waits until it is stopped
//   xwin close ID   asks window ID to close, as a window manager's close box
//                   does (WM_DELETE_WINDOW)
//   xwin destroy ID destroys window ID, as XScreenSaver ends a hack's window
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int make(Display* display, int width, int height) {
    const int screen = DefaultScreen(display);
    const Window w = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                         BlackPixel(display, screen));
    XStoreName(display, w, "foreign window");
    XSelectInput(display, w, StructureNotifyMask);
    XMapWindow(display, w);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify) {
            std::printf("%lu\n", static_cast<unsigned long>(w));
            std::fflush(stdout);
        }
    }
}

int close(Display* display, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XSync(display, False);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwin: no X display\n");
        return 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "make") == 0 && std::atoi(argv[2]) > 0 && std::atoi(argv[3]) > 0)
        return make(display, std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    if (argc == 3 && std::strcmp(argv[1], "destroy") == 0) {
        XDestroyWindow(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
        XSync(display, False);
        return 0;
    }
    std::fprintf(stderr, "usage: xwin make W H | xwin close ID | xwin destroy ID\n");
    return 2;
}

// Small X jobs for the tests, done as other programs do them:
//   xwin make W H   a plain black window, as XScreenSaver makes one for its
//                   hacks; prints its id, then waits until it is stopped
//   xwin close ID   asks window ID to close, as a window manager's close box
//                   does (WM_DELETE_WINDOW)
//   xwin destroy ID destroys window ID, as XScreenSaver ends a hack's window
//   xwin pixels ID  what window ID (or its first child, where the picture of
//                   a palette screen is) holds: a hash of its pixel values, a
//                   hash of the colours they show through the window's
//                   colormap, the pixels that show a colour other than black,
//                   and the visual's class
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

uint64_t fnv(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

int pixels(Display* display, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &count) && count > 0) w = children[0];
    if (children) XFree(children);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return 1;
    // What of it is on the screen, read from the root (a window reaching
    // past the screen's edge cannot be read itself).
    int x0 = 0, y0 = 0;
    Window child = 0;
    XTranslateCoordinates(display, w, root, 0, 0, &x0, &y0, &child);
    const int left = x0 < 0 ? 0 : x0, top = y0 < 0 ? 0 : y0;
    const int right = x0 + a.width < WidthOfScreen(a.screen) ? x0 + a.width : WidthOfScreen(a.screen);
    const int bottom = y0 + a.height < HeightOfScreen(a.screen) ? y0 + a.height : HeightOfScreen(a.screen);
    if (right <= left || bottom <= top) return 1;
    a.width = right - left;
    a.height = bottom - top;
    XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return 1;
    // The colours of every cell a pixel names, asked once each.
    std::vector<XColor> cells;
    std::vector<int> cellOf(1u << 16, -1);
    uint64_t pixelHash = 1469598103934665603ull, colourHash = pixelHash;
    long lit = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y) & 0xFFFF;
            if (cellOf[p] < 0) {
                XColor c{};
                c.pixel = p;
                XQueryColor(display, a.colormap, &c);
                cellOf[p] = static_cast<int>(cells.size());
                cells.push_back(c);
            }
            const XColor& c = cells[static_cast<std::size_t>(cellOf[p])];
            pixelHash = fnv(pixelHash, p);
            colourHash = fnv(colourHash, (uint64_t{c.red} << 32) | (uint64_t{c.green} << 16) | c.blue);
            if ((c.red | c.green | c.blue) >> 8) ++lit;
        }
    XDestroyImage(image);
    const char* kind = a.visual->c_class == PseudoColor ? "PseudoColor" : a.visual->c_class == TrueColor ? "TrueColor" : "other";
    std::printf("pixels=%016llx colours=%016llx lit=%ld class=%s\n", static_cast<unsigned long long>(pixelHash),
                static_cast<unsigned long long>(colourHash), lit, kind);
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
    if (argc == 3 && std::strcmp(argv[1], "pixels") == 0)
        return pixels(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    std::fprintf(stderr, "usage: xwin make W H | xwin close ID | xwin destroy ID | xwin pixels ID\n");
    return 2;
}

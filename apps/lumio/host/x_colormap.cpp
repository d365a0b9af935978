/*
 * Shows 8-bit frames through a writable PseudoColor colormap on a child window laid over SDL's.
 * create builds the window, colormap and graphics context, and resize must then succeed before
 * uploadFrame has a buffer to fill. uploadFrame and setOverlays change only client memory and mark
 * the frame pending; draw sends the pixels, the frame first and the boxes after it. uploadColours
 * takes another path and rewrites colormap cells, so a palette step changes the picture with no
 * pixel sent.
 */
#include "apps/lumio/host/x_colormap.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <array>
#include <cstring>

namespace lumio {

namespace {

constexpr int kCells = 256;

// info is filled only on a match, so the size test stands after the && and callers may read info
// only when the answer is true.
bool pseudoColorVisual(::Display* display, int screen, XVisualInfo& info) {
    return XMatchVisualInfo(display, screen, 8, PseudoColor, &info) && info.colormap_size >= kCells;
}

} // namespace

bool paletteDepth(::Display* display, int depth) {
    XVisualInfo info;
    // The depth is tested first, so a window of another depth is refused even where the screen
    // also has an 8-bit PseudoColor visual.
    return depth == 8 && pseudoColorVisual(display, DefaultScreen(display), info);
}

std::unique_ptr<XColormap> XColormap::create(SDL_Window* window, std::string& error) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the rest, so it has to be set ahead of the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = "the window is no X window";
        return nullptr;
    }
    // The object exists before its X resources, so an early return runs the destructor, which
    // skips handles that are still null. display_ is set at once because the destructor flushes it
    // in any case.
    std::unique_ptr<XColormap> c(new XColormap());
    c->display_ = info.info.x11.display;
    c->parent_ = info.info.x11.window;
    XWindowAttributes attributes;
    XVisualInfo visual;
    if (!XGetWindowAttributes(c->display_, c->parent_, &attributes) ||
        !pseudoColorVisual(c->display_, XScreenNumberOfScreen(attributes.screen), visual)) {
        error = "the screen offers no 8-bit PseudoColor visual";
        return nullptr;
    }
    c->visual_ = visual.visual;
    // Every cell ours to write: frame value v is pixel v, and the 20 static
    // colours keep their cells as on a 256-colour display.
    c->colormap_ = XCreateColormap(c->display_, c->parent_, c->visual_, AllocAll);
    // Left out, the colormap and border would be taken from the parent, and the server answers
    // BadMatch when the parent's visual or depth differs from the child's.
    XSetWindowAttributes set{};
    set.colormap = c->colormap_;
    set.background_pixel = 0;
    set.border_pixel = 0;
    c->picture_ = XCreateWindow(c->display_, c->parent_, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), 0, 8, InputOutput, c->visual_,
                                CWColormap | CWBackPixel | CWBorderPixel, &set);
    XMapWindow(c->display_, c->picture_);
    // A window manager installs the colormaps a top-level window names;
    // without one (or under XScreenSaver, which holds the keyboard) the
    // saver installs its own, as XScreenSaver's -install asks of its programs.
    Window named[] = {c->picture_, c->parent_};
    XSetWMColormapWindows(c->display_, c->parent_, named, 2);
    XInstallColormap(c->display_, c->colormap_);
    c->gc_ = XCreateGC(c->display_, c->picture_, 0, nullptr);
    c->events_ = XOpenDisplay(DisplayString(c->display_));
    // Event masks are kept per connection, so this leaves SDL's own selection alone. If the
    // connection did not open, exposed answers false.
    if (c->events_) XSelectInput(c->events_, c->picture_, ExposureMask);
    return c;
}

void XColormap::freeImage() {
    if (!image_) return;
    image_->data = nullptr; // pixels_ is ours
    XDestroyImage(image_);
    image_ = nullptr;
}

// The window goes before the colormap it shows through. The flush sends these requests out, since
// display_ belongs to SDL and is not closed here.
XColormap::~XColormap() {
    freeImage();
    if (events_) XCloseDisplay(events_);
    if (gc_) XFreeGC(display_, gc_);
    if (picture_) XDestroyWindow(display_, picture_);
    if (colormap_) XFreeColormap(display_, colormap_);
    XFlush(display_);
}

// The same size again costs nothing and keeps the picture. A new size leaves a buffer of zeros, so
// the frame has to be uploaded again.
bool XColormap::resize(int width, int height) {
    if (image_ && width == width_ && height == height_) return true;
    // The image holds a bare pointer into pixels_, so it goes before the assign below can move
    // that buffer.
    freeImage();
    width_ = width;
    height_ = height;
    XResizeWindow(display_, picture_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    image_ = XCreateImage(display_, visual_, 8, ZPixmap, 0, pixels_.data(), static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 8, width);
    return image_ != nullptr;
}

void XColormap::uploadFrame(const uint8_t* pixels, int stride) {
    if (!image_) return;
    // Rows are packed here but may be padded in the source: at width 640 and stride 672, row 2 is
    // read from byte 1344 and written at byte 1280.
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_,
                    pixels + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(width_));
    framePending_ = true;
}

// cells has room for 256 entries, so count may not exceed that, and first + count must stay within
// the table and the colormap.
void XColormap::storeCells(const gfx::ColourTable& colours, int first, int count) {
    std::array<XColor, kCells> cells{};
    for (int i = 0; i < count; ++i) {
        const uint32_t c = colours[static_cast<std::size_t>(first + i)];
        XColor& cell = cells[static_cast<std::size_t>(i)];
        cell.pixel = static_cast<unsigned long>(first + i);
        // X takes 16 bits a channel. Times 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF
        // becomes the full 0xFFFF.
        cell.red = static_cast<unsigned short>(((c >> 16) & 0xFF) * 257);
        cell.green = static_cast<unsigned short>(((c >> 8) & 0xFF) * 257);
        cell.blue = static_cast<unsigned short>((c & 0xFF) * 257);
        cell.flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(display_, colormap_, cells.data(), count);
}

void XColormap::uploadColours(const gfx::ColourTable& colours) {
    // The static colours once; at every palette step only the animated ones.
    if (!staticStored_) {
        storeCells(colours, 0, kCells);
        staticStored_ = true;
        return;
    }
    storeCells(colours, gfx::kFirstLogicalValue, gfx::kLogicalEntries);
}

namespace {

// The frame value of the static colour nearest an XRGB colour.
char nearestStatic(uint32_t c) {
    // The measure is the squared distance over red, green and blue; on a tie the lower index
    // stays, because only a smaller distance replaces it.
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < static_cast<int>(gfx::kStaticColours.size()); ++i) {
        const uint32_t s = gfx::kStaticColours[static_cast<std::size_t>(i)];
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long diff = static_cast<long>((c >> shift) & 0xFF) - static_cast<long>((s >> shift) & 0xFF);
            d += diff * diff;
        }
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    // 0..9 at the bottom of the table, the other ten at its top.
    return static_cast<char>(best < 10 ? best : 246 + (best - 10));
}

} // namespace

void XColormap::setOverlays(std::span<const ScreenOverlay> overlays) {
    overlays_.clear();
    for (const ScreenOverlay& o : overlays) {
        // A box without area or pixels is dropped here, so put never has to build an empty image.
        if (o.width <= 0 || o.height <= 0 || !o.pixels) continue;
        Overlay& to = overlays_.emplace_back();
        to.x = o.origin.x, to.y = o.origin.y, to.width = o.width, to.height = o.height;
        to.pixels.resize(static_cast<std::size_t>(o.width) * static_cast<std::size_t>(o.height));
        for (std::size_t i = 0; i < to.pixels.size(); ++i) to.pixels[i] = nearestStatic(o.pixels[i] & 0xFFFFFFu);
    }
    // The frame again, over the boxes that went, then the ones there are now.
    framePending_ = true;
}

void XColormap::put(char* pixels, int x, int y, int width, int height) {
    XImage* image = XCreateImage(display_, visual_, 8, ZPixmap, 0, pixels, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 8, width);
    if (!image) return;
    XPutImage(display_, picture_, gc_, image, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    image->data = nullptr; // not Xlib's to free
    XDestroyImage(image);
}

// With no image the frame stays pending until resize has made one. The flush is outside the test
// because colour changes may be waiting in Xlib's buffer when no pixels are.
void XColormap::draw() {
    if (framePending_ && image_) {
        XPutImage(display_, picture_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_));
        for (Overlay& o : overlays_) put(o.pixels.data(), o.x, o.y, o.width, o.height);
        framePending_ = false;
    }
    XFlush(display_);
}

void XColormap::clear() {
    // Value 0 is black among the static colours, and the picture's background.
    XColor black{};
    black.pixel = 0;
    black.flags = DoRed | DoGreen | DoBlue;
    XStoreColor(display_, colormap_, &black);
    XClearWindow(display_, picture_);
    XFlush(display_);
}

bool XColormap::exposed() {
    bool any = false;
    // The queue is emptied, so a burst of exposures asks for one redraw. XNextEvent blocks on an
    // empty queue, hence the XPending test before it.
    while (events_ && XPending(events_) > 0) {
        XEvent e;
        XNextEvent(events_, &e);
        any = any || e.type == Expose;
    }
    return any;
}

} // namespace lumio

#include "apps/lumio/host/sdl_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "apps/lumio/host/gl_lookup.h"
#include "apps/lumio/host/x_colormap.h"

namespace lumio {

uint64_t rootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const uint64_t root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

bool screenPathFromEnvironment(ScreenPath& path, std::string& error) {
    const char* v = std::getenv("LUMIO_PRESENT");
    const std::string_view value = v ? v : "";
    if (value.empty() || value == "auto") {
        path = ScreenPath::Auto;
    } else if (value == "surface") {
        path = ScreenPath::Surface;
    } else if (value == "gl") {
        path = ScreenPath::Gl;
    } else {
        error = "LUMIO_PRESENT=\"" + std::string(value) + "\" is none of surface, gl and auto";
        return false;
    }
    return true;
}

namespace {

int g_xError = 0;
int noteXError(Display*, XErrorEvent*) {
    g_xError = 1;
    return 0;
}

// Whether the id names a window, its size and whether it shows through a
// colormap of ours (paletteDepth), asked without Xlib's default answer to a
// bad id (which ends the process).
bool xWindowFacts(uint64_t id, int& width, int& height, bool& palette) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XErrorHandler previous = XSetErrorHandler(noteXError);
    g_xError = 0;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, static_cast<Window>(id), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    const bool found = ok != 0 && g_xError == 0;
    if (found) {
        width = attributes.width;
        height = attributes.height;
        palette = paletteDepth(display, attributes.depth);
    }
    XCloseDisplay(display);
    return found;
}

// What the X server offers, asked once before the window is made.
struct XServerFacts {
    // OpenGL would render on a graphics processor: the server offers direct
    // rendering (DRI2, DRI3, or the NVIDIA driver's own). Xvfb and remote
    // displays do not, and Mesa would then render in software on many
    // threads, far dearer than putting the expanded frame into the window.
    // Without an X display (Wayland alone) OpenGL is the only way.
    bool directRendering = true;
    // A window manager runs (it names its check window on the root, as the
    // window-manager conventions ask). Without one SDL would wait 100 ms for
    // an answer to a full-screen request that nobody gives.
    bool windowManager = true;
    // The screen's windows are 8 bits deep, and it offers PseudoColor:
    // only the colormap path shows the palette's colours there.
    bool paletteVisual = false;
};

XServerFacts askXServer() {
    XServerFacts facts;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return facts;
    facts.paletteVisual = paletteDepth(display, DefaultDepth(display, DefaultScreen(display)));
    facts.directRendering = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        facts.directRendering = facts.directRendering || XQueryExtension(display, extension, &opcode, &event, &error);
    }
    const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (soft && *soft && std::strcmp(soft, "0") != 0) facts.directRendering = false;
    facts.windowManager = false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success)
            facts.windowManager = data && count == 1;
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return facts;
}

// Asks the X server to tell SDL when another program's window changes size
// (SDL listens for that only on windows it made itself), so the run can
// restart at the new size there too.
void followForeignSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | StructureNotifyMask);
}

// The union of every monitor's bounds: the virtual screen.
SDL_Rect virtualScreen() {
    SDL_Rect all{0, 0, 0, 0};
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (all.w == 0) all = r;
        else SDL_UnionRect(&all, &r, &all);
    }
    return all;
}

// The window surface's formats the kernels write directly: 32 bits, blue
// first (the top byte is alpha in the second, and must be opaque).
bool xrgbSurface(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

} // namespace

void putOverlays(std::span<const ScreenOverlay> overlays, uint32_t* pixels, int pitchBytes, int width, int height) {
    for (const ScreenOverlay& o : overlays) {
        const int left = std::max(o.origin.x, 0), right = std::min(o.origin.x + o.width, width);
        const int top = std::max(o.origin.y, 0), bottom = std::min(o.origin.y + o.height, height);
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + std::ptrdiff_t{y} * pitchBytes);
            const uint32_t* from = o.pixels + std::ptrdiff_t{y - o.origin.y} * o.width + (left - o.origin.x);
            // Opaque, should the window's visual carry alpha.
            for (int x = left; x < right; ++x) row[x] = *from++ | 0xFF000000u;
        }
    }
}

SdlScreen::SdlScreen() : lender_(*this) {}

std::unique_ptr<SdlScreen> SdlScreen::open(const ScreenRequest& request, std::string& error) {
    std::unique_ptr<SdlScreen> s(new SdlScreen());
    s->mode_ = request.mode;
    // The window surface is the window's own memory (shared with the X
    // server), never a texture of an SDL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const XServerFacts facts = askXServer();
    // A window of another program keeps the visual it was made with, which an
    // OpenGL context may not share; its window surface takes any, with plain
    // X requests (the GL library's error handling around a window destroyed
    // under it can end the process).
    ScreenPath path = request.mode == ScreenMode::Foreign ? ScreenPath::Surface : request.path;
    if (path == ScreenPath::Auto) path = facts.directRendering ? ScreenPath::Gl : ScreenPath::Surface;
    char text[64];
    int expectedWidth = request.width, expectedHeight = request.height;
    bool palette = request.mode != ScreenMode::Foreign && facts.paletteVisual;
    if (request.mode == ScreenMode::Foreign &&
        !xWindowFacts(request.foreignWindow, expectedWidth, expectedHeight, palette)) {
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(request.foreignWindow));
        error = std::string("there is no X window ") + text + " to draw into";
        return nullptr;
    }
    if (palette) path = ScreenPath::Colormap;
    const uint32_t gl = path == ScreenPath::Gl ? SDL_WINDOW_OPENGL : 0;
    if (request.mode == ScreenMode::FullScreen) {
        const SDL_Rect all = virtualScreen();
        expectedWidth = all.w, expectedHeight = all.h;
    }
    // The window surface's frames go through the calibrated kernel: its few
    // milliseconds of measuring overlap the window's making.
    if (path == ScreenPath::Surface && expectedWidth > 0 && expectedHeight > 0)
        s->calibration_ = std::async(std::launch::async, [w = expectedWidth, h = expectedHeight] {
            gfx::presentCalibration(w, h);
        });
    switch (request.mode) {
    case ScreenMode::Window:
        s->window_ = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                                      request.height, SDL_WINDOW_RESIZABLE | gl);
        break;
    case ScreenMode::FullScreen: {
        const SDL_Rect all = virtualScreen();
        if ((SDL_GetNumVideoDisplays() <= 1 && facts.windowManager) || all.w == 0) {
            s->window_ = SDL_CreateWindow(request.title, 0, 0, std::max(all.w, 1), std::max(all.h, 1),
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | gl);
        } else {
            // Desktop full screen covers one monitor; the saver covers them
            // all. Without a window manager a window of the screen's size is
            // all a full screen is.
            s->window_ = SDL_CreateWindow(request.title, all.x, all.y, all.w, all.h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | gl);
        }
        if (s->window_) {
            SDL_ShowCursor(SDL_DISABLE);
            SDL_RaiseWindow(s->window_);
        }
        break;
    }
    case ScreenMode::Foreign:
        s->window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(request.foreignWindow)));
        if (s->window_) followForeignSize(s->window_);
        break;
    }
    if (!s->window_) {
        if (request.mode == ScreenMode::Foreign) {
            std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(request.foreignWindow));
            error = std::string("cannot draw into the window ") + text + ": " + SDL_GetError();
        } else {
            error = std::string("cannot open a window: ") + SDL_GetError();
        }
        return nullptr;
    }
    if (!s->openPath(path, error)) return nullptr;
    // Auto took OpenGL for direct rendering; a driver that renders in
    // software all the same is dearer than the window surface.
    if (request.path == ScreenPath::Auto && path == ScreenPath::Gl &&
        static_cast<const GlLookup&>(*s->indexed_).software()) {
        s->indexed_.reset();
        if (!s->openPath(ScreenPath::Surface, error)) return nullptr;
    }
    SDL_DisplayMode display{};
    if (SDL_GetWindowDisplayMode(s->window_, &display) == 0 && display.refresh_rate > 0)
        s->refreshMs_ = 1000.0 / display.refresh_rate;
    s->frameEvent_ = SDL_RegisterEvents(1);
    if (s->frameEvent_ == static_cast<uint32_t>(-1)) {
        error = "no SDL event type left";
        return nullptr;
    }
    return s;
}

// Makes the path's output and shows black.
bool SdlScreen::openPath(ScreenPath path, std::string& error) {
    path_ = path;
    if (path == ScreenPath::Gl || path == ScreenPath::Colormap) {
        if (path == ScreenPath::Gl) indexed_ = GlLookup::create(window_, error);
        else indexed_ = XColormap::create(window_, error);
        if (!indexed_) return false;
        indexed_->clear();
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    return true;
}

SdlScreen::~SdlScreen() {
    {
        std::lock_guard lock(mutex_);
        pixels_ = nullptr;
    }
    if (staging_) SDL_FreeSurface(staging_);
    indexed_.reset();
    // A foreign window stays: SDL only lets go of it.
    if (window_) SDL_DestroyWindow(window_);
    if (mode_ == ScreenMode::FullScreen) SDL_ShowCursor(SDL_ENABLE);
}

void SdlScreen::outputSize(int& width, int& height) const {
    width = height = 0;
    if (indexed_) indexed_->drawableSize(width, height);
    if (width <= 0 || height <= 0) SDL_GetWindowSize(window_, &width, &height);
}

// The window surface (made again after a resize), or a staging surface in
// the kernels' format, lent to the presenter.
bool SdlScreen::lendSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (!xrgbSurface(surface) || surface->w != width_ || surface->h != height_) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
        if (!staging_) return false;
    }
    SDL_Surface* lent = staging_ ? staging_ : surface;
    std::lock_guard lock(mutex_);
    pixels_ = lent->pixels;
    pitch_ = lent->pitch;
    return true;
}

bool SdlScreen::prepare(int width, int height) {
    {
        std::lock_guard lock(mutex_);
        pixels_ = nullptr;
        written_ = false;
        presented_ = false;
        frameNew_ = coloursNew_ = false;
        frameCopy_.clear();
        width_ = width;
        height_ = height;
    }
    if (indexed_) return indexed_->resize(width, height);
    if (calibration_.valid()) calibration_.wait();
    // Measured already when the size is the one expected, else here.
    method_ = gfx::presentMethodFor(width, height);
    return lendSurface();
}

void SdlScreen::postFrameEvent() {
    if (eventPosted_.exchange(1)) return;
    SDL_Event e{};
    e.type = frameEvent_;
    if (SDL_PushEvent(&e) != 1) eventPosted_.store(0);
}

void SdlScreen::write(const gfx::Surface& frame, bool frameChanged) {
    if (indexed_) {
        if (frameChanged || frameCopy_.empty()) {
            frameStride_ = frame.stride();
            frameCopy_.assign(frame.data(), frame.data() + size_t(frame.stride()) * size_t(frame.height()));
            frameNew_ = true;
        }
        coloursNew_ = true;
        written_ = true;
        return;
    }
    if (!pixels_) {
        // The main thread is showing the memory; it writes this one itself.
        redraw_.store(1);
        return;
    }
    gfx::expandFrame(frame.data(), frame.stride(), static_cast<uint32_t*>(pixels_), pitch_, frame.width(),
                     frame.height(), colours_, method_);
    written_ = true;
}

bool SdlScreen::Lender::present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges changes) {
    SdlScreen& s = screen_;
    {
        std::lock_guard lock(s.mutex_);
        if (frame.width() != s.width_ || frame.height() != s.height_) return false;
        s.colours_ = colours;
        // Opaque, should the window's visual carry alpha.
        for (uint32_t& c : s.colours_) c |= 0xFF000000u;
        s.presented_ = true;
        s.write(frame, changes.frame);
    }
    s.postFrameEvent();
    return true;
}

void SdlScreen::redraw(const gfx::Surface& frame) {
    std::lock_guard lock(mutex_);
    redraw_.store(0);
    // Until the run's first present it may still be drawing its first
    // picture outside the frame lock; that present writes anyway.
    if (!presented_ || frame.width() != width_ || frame.height() != height_) return;
    write(frame, true);
}

void SdlScreen::setOverlays(std::vector<ScreenOverlay> overlays) {
    overlays_ = std::move(overlays);
    if (indexed_) {
        // Taken once; every draw puts them over the frame.
        indexed_->setOverlays(overlays_);
        overlaysNew_ = true;
    } else {
        // The window's memory holds the old ones: the frame is expanded anew.
        wantRedraw();
    }
}

bool SdlScreen::show() {
    if (indexed_) {
        // Put again at the next turn, when the frame lock is had.
        if (indexed_->exposed()) redraw_.store(1);
        {
            std::lock_guard lock(mutex_);
            // Before the first present there is no frame to put them over.
            if (!written_ && !(overlaysNew_ && presented_)) return false;
            if (frameNew_) indexed_->uploadFrame(frameCopy_.data(), frameStride_);
            if (coloursNew_) indexed_->uploadColours(colours_);
            written_ = frameNew_ = coloursNew_ = false;
        }
        overlaysNew_ = false;
        indexed_->draw();
        return true;
    }
    void* lent = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!written_ || !pixels_) return false;
        // Taken back: presents meanwhile ask for a redraw instead of writing.
        lent = pixels_;
        pixels_ = nullptr;
        written_ = false;
    }
    // Over this picture only: the next present expands the whole frame again.
    putOverlays(overlays_, static_cast<uint32_t*>(lent), pitch_, width_, height_);
    if (staging_) SDL_BlitSurface(staging_, nullptr, SDL_GetWindowSurface(window_), nullptr);
    SDL_UpdateWindowSurface(window_);
    std::lock_guard lock(mutex_);
    pixels_ = lent;
    return true;
}

} // namespace lumio

#include "apps/lumio/host/sdl_screen.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>

#include "gfx/present.h"

namespace lumio {

uint64_t rootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const uint64_t root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

namespace {

int g_xError = 0;
int noteXError(Display*, XErrorEvent*) {
    g_xError = 1;
    return 0;
}

// Whether the id names a window, asked without Xlib's default answer to a bad
// id (which ends the process).
bool xWindowExists(uint64_t id) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XErrorHandler previous = XSetErrorHandler(noteXError);
    g_xError = 0;
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(display, static_cast<Window>(id), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return ok != 0 && g_xError == 0;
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

SDL_Renderer* createRenderer(SDL_Window* window, bool softwareOnly) {
    // The run paces itself; waiting for the vertical blank would only stall it.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Renderer* r = softwareOnly ? nullptr : SDL_CreateRenderer(window, -1, 0);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

} // namespace

std::unique_ptr<SdlScreen> SdlScreen::open(const ScreenRequest& request, std::string& error) {
    std::unique_ptr<SdlScreen> s(new SdlScreen());
    s->mode_ = request.mode;
    char text[64];
    switch (request.mode) {
    case ScreenMode::Window:
        s->window_ = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                                      request.height, SDL_WINDOW_RESIZABLE);
        break;
    case ScreenMode::FullScreen: {
        const SDL_Rect all = virtualScreen();
        if (SDL_GetNumVideoDisplays() <= 1 || all.w == 0) {
            s->window_ = SDL_CreateWindow(request.title, 0, 0, std::max(all.w, 1), std::max(all.h, 1),
                                          SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            // Desktop full screen covers one monitor; the saver covers them all.
            s->window_ = SDL_CreateWindow(request.title, all.x, all.y, all.w, all.h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
        }
        if (s->window_) {
            SDL_ShowCursor(SDL_DISABLE);
            SDL_RaiseWindow(s->window_);
        }
        break;
    }
    case ScreenMode::Foreign:
        if (!xWindowExists(request.foreignWindow)) {
            std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(request.foreignWindow));
            error = std::string("there is no X window ") + text + " to draw into";
            return nullptr;
        }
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
    // A window of another program keeps the visual it was made with, which an
    // OpenGL context may not share; the software renderer draws into any.
    s->renderer_ = createRenderer(s->window_, request.mode == ScreenMode::Foreign);
    if (!s->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    s->frameEvent_ = SDL_RegisterEvents(1);
    if (s->frameEvent_ == static_cast<uint32_t>(-1)) {
        error = "no SDL event type left";
        return nullptr;
    }
    SDL_SetRenderDrawColor(s->renderer_, 0, 0, 0, 255);
    SDL_RenderClear(s->renderer_);
    SDL_RenderPresent(s->renderer_);
    return s;
}

SdlScreen::~SdlScreen() {
    {
        std::lock_guard lock(mutex_);
        pixels_ = nullptr;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // A foreign window stays: SDL only lets go of it.
    if (window_) SDL_DestroyWindow(window_);
    if (mode_ == ScreenMode::FullScreen) SDL_ShowCursor(SDL_ENABLE);
}

void SdlScreen::outputSize(int& width, int& height) const {
    width = height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        SDL_GetWindowSize(window_, &width, &height);
}

bool SdlScreen::lockTexture() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    std::lock_guard lock(mutex_);
    pixels_ = pixels;
    pitch_ = pitch;
    return true;
}

bool SdlScreen::prepare(int width, int height) {
    {
        std::lock_guard lock(mutex_);
        pixels_ = nullptr;
        written_ = false;
        presented_ = false;
        width_ = width;
        height_ = height;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    // XRGB8888: the byte order the presentation kernels write.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    return texture_ && lockTexture();
}

void SdlScreen::postFrameEvent() {
    if (eventPosted_.exchange(1)) return;
    SDL_Event e{};
    e.type = frameEvent_;
    if (SDL_PushEvent(&e) != 1) eventPosted_.store(0);
}

bool SdlScreen::Lender::present(const gfx::Surface& frame, const gfx::ColourTable& colours) {
    SdlScreen& s = screen_;
    {
        std::lock_guard lock(s.mutex_);
        if (frame.width() != s.width_ || frame.height() != s.height_) return false;
        s.colours_ = colours;
        s.presented_ = true;
        if (s.pixels_) {
            gfx::expandFrame(frame, static_cast<uint32_t*>(s.pixels_), s.pitch_, colours);
            s.written_ = true;
        } else {
            // The main thread is showing the texture; it expands this one itself.
            s.redraw_.store(1);
        }
    }
    s.postFrameEvent();
    return true;
}

void SdlScreen::redraw(const gfx::Surface& frame) {
    std::lock_guard lock(mutex_);
    redraw_.store(0);
    // Until the run's first present it may still be drawing its first
    // picture outside the frame lock; that present writes the texture anyway.
    if (!presented_ || !pixels_ || frame.width() != width_ || frame.height() != height_) return;
    gfx::expandFrame(frame, static_cast<uint32_t*>(pixels_), pitch_, colours_);
    written_ = true;
}

bool SdlScreen::show() {
    {
        std::lock_guard lock(mutex_);
        if (!written_ || !pixels_) return false;
        // Taken back: presents meanwhile ask for a redraw instead of writing.
        pixels_ = nullptr;
        written_ = false;
    }
    SDL_UnlockTexture(texture_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return lockTexture();
}

} // namespace lumio

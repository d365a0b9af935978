/*
 * Notes X errors instead of dying of them, and watches one window for its destruction. Two
 * process-wide atomics hold the watched window's id and whether it is gone; the error handler, the
 * watcher's first query and a DestroyNotify event can each set the second. Only the watcher's
 * thread turns that flag into the callback. Since this state is shared, one XWindowWatch at a time
 * is the limit.
 */
#include "apps/lumio/host/x_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <thread>

namespace lumio {

namespace {

constexpr int kPollMs = 20;

std::atomic<uint64_t> g_watched{0};
std::atomic<int32_t> g_watchedGone{0};
void (*g_connectionLost)() = nullptr;

// Never calls Xlib: it runs inside Xlib with its lock held.
int noteError(Display*, XErrorEvent* e) {
    if ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == g_watched.load())
        g_watchedGone.store(1);
    return 0;
}

int connectionLost(Display*) {
    if (g_connectionLost) g_connectionLost();
    return 0; // not reached; Xlib ends the process if it is
}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

void installXErrorHandlers(void (*lost)()) {
    g_connectionLost = lost;
    XSetErrorHandler(noteError);
    XSetIOErrorHandler(connectionLost);
}

struct XWindowWatch::State {
    Window window = 0;
    void (*gone)() = nullptr;
    std::atomic<bool> stop{false};
    std::thread thread;

    void run(Display* display) {
        XSelectInput(display, window, StructureNotifyMask);
        // Already gone before the watch began: the error says so.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) g_watchedGone.store(1);
        bool told = false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        while (!stop.load()) {
            while (XPending(display) > 0) {
                XEvent e;
                XNextEvent(display, &e);
                if (e.type == DestroyNotify && e.xdestroywindow.window == window) g_watchedGone.store(1);
            }
            if (!told && g_watchedGone.load()) {
                told = true;
                gone();
            }
            // An X event wakes poll, but a flag set by noteError or the destructor does not, so
            // the timeout bounds that delay to about 20 ms.
            poll(&fd, 1, kPollMs);
        }
        XCloseDisplay(display);
    }
};

XWindowWatch::XWindowWatch(SDL_Window* window, void (*gone)()) : state_(new State) {
    SDL_SysWMinfo info;
    g_watchedGone.store(0);
    g_watched.store(0);
    // Either early return leaves no thread behind: gone answers false and the destructor finds
    // nothing to join.
    if (!x11Info(window, info)) return;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    state_->window = info.info.x11.window;
    state_->gone = gone;
    g_watched.store(info.info.x11.window);
    state_->thread = std::thread([this, display] { state_->run(display); });
}

XWindowWatch::~XWindowWatch() {
    state_->stop.store(true);
    // The thread works on state_, so it has to finish before the delete.
    if (state_->thread.joinable()) state_->thread.join();
    g_watched.store(0);
    delete state_;
}

bool XWindowWatch::gone() const { return g_watchedGone.load() != 0; }

} // namespace lumio

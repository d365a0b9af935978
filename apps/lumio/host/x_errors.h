#pragma once
// X errors under our own handlers, and a watch on the window we draw into.
// Xlib's default answer to an error prints and ends the process, and SDL's
// calls back into Xlib from inside the error handler, which can deadlock on
// Xlib's own lock for good (a window destroyed while we present into it does
// that). Ours only notes the error.
#include <SDL.h>

#include <cstdint>

namespace lumio {

// Installs the handlers; call once SDL's video is up (SDL installs its own as
// it starts). A lost connection to the X server calls `connectionLost`, which
// must not return (Xlib would end the process itself).
void installXErrorHandlers(void (*connectionLost)());

// Watches the X window an SDL window draws into from a connection and thread
// of its own, so its destruction is seen even while the main thread is held
// up inside a present: `gone` is called once, from that thread, when the
// window is destroyed (XScreenSaver's way of ending a saver) or an X error
// names it as gone. A window that is not X's is not watched.
class XWindowWatch {
public:
    XWindowWatch(SDL_Window* window, void (*gone)());
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;
    // Whether the window is gone; any thread.
    bool gone() const;

private:
    struct State;
    State* state_;
};

} // namespace lumio

#pragma once
// Where the Linux saver shows its frames: an SDL window of its own (resizable,
// or covering every monitor), or a window handed over by another program
// (XScreenSaver's, or the root window).
//
// SDL wants its windows and renderers used from the thread that made them,
// while the run presents from its display and palette threads. So the main
// thread keeps the streaming texture locked and lends its memory out: the
// run's presenter expands each frame straight into it with the fast kernel,
// and the main thread unlocks, shows and locks it again (show()).
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "gfx/colour.h"
#include "gfx/surface.h"
#include "platform/presenter.h"

namespace lumio {

enum class ScreenMode {
    Window,     // a resizable window of our own
    FullScreen, // borderless over the union of all monitors, no cursor
    Foreign,    // a window made by another program
};

struct ScreenRequest {
    ScreenMode mode = ScreenMode::Window;
    uint64_t foreignWindow = 0; // the X window id for ScreenMode::Foreign
    const char* title = "";
    int width = 800, height = 600; // ScreenMode::Window
};

// The X root window of the default display; 0 when there is none.
uint64_t rootWindowId();

class SdlScreen {
public:
    // SDL's video must be initialised. Null (and `error` filled) on failure.
    static std::unique_ptr<SdlScreen> open(const ScreenRequest& request, std::string& error);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    SDL_Window* window() const { return window_; }
    ScreenMode mode() const { return mode_; }
    // The drawable size in pixels now.
    void outputSize(int& width, int& height) const;

    // Main thread: a texture for frames of this size, locked and lent out.
    bool prepare(int width, int height);
    // The run's presenter (any thread, under the run's frame lock).
    Presenter& presenter() { return lender_; }
    // Main thread: when a frame was written since the last call, show it.
    // Answers whether something was shown.
    bool show();
    // A present found the texture out on the main thread (or the window was
    // exposed): the picture must be expanded again from the frame.
    bool redrawWanted() const { return redraw_.load() != 0; }
    void wantRedraw() { redraw_.store(1); }
    // Main thread, holding the run's frame lock (or with no run): expands the
    // frame again with the colours of the last present (none before the
    // run's first present).
    void redraw(const gfx::Surface& frame);
    // The SDL event type the presenter posts after writing a frame.
    uint32_t frameEventType() const { return frameEvent_; }
    // Main thread: the posted frame event was taken from the queue.
    void frameEventTaken() { eventPosted_.store(0); }

private:
    class Lender final : public Presenter {
    public:
        explicit Lender(SdlScreen& screen) : screen_(screen) {}
        bool present(const gfx::Surface& frame, const gfx::ColourTable& colours) override;

    private:
        SdlScreen& screen_;
    };

    SdlScreen() : lender_(*this) {}
    bool lockTexture();
    void postFrameEvent();

    ScreenMode mode_ = ScreenMode::Window;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Lender lender_;
    uint32_t frameEvent_ = 0;
    std::atomic<int32_t> eventPosted_{0};
    std::atomic<int32_t> redraw_{0};

    // The lent texture memory; guarded by mutex_.
    std::mutex mutex_;
    void* pixels_ = nullptr;
    int pitch_ = 0;
    int width_ = 0, height_ = 0;
    bool written_ = false;   // since the last show
    bool presented_ = false; // since prepare
    gfx::ColourTable colours_{};
};

} // namespace lumio

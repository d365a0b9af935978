#pragma once
// Where the Linux saver shows its frames: an SDL window of its own (resizable,
// or covering every monitor), or a window handed over by another program
// (XScreenSaver's, or the root window).
//
// Two ways onto the screen, no SDL renderer in between:
// - the window surface (MIT-SHM on X11): the frame is expanded through its
//   colours straight into the window's shared memory with the fastest kernel
//   and put on the screen; no OpenGL is loaded. Chosen where OpenGL would be
//   software rendering anyway (no direct rendering, as under Xvfb), and always
//   in windows of other programs, whose visual is theirs.
// - OpenGL (GlLookup): the 8-bit frame is uploaded as a texture only when it
//   changed, the colours at every palette step, and a shader looks them up.
//   Chosen where the X server offers direct rendering.
// LUMIO_PRESENT=surface or LUMIO_PRESENT=gl in the environment forces one.
// - On an 8-bit PseudoColor visual neither works, and the screen is a palette
//   device as the saver was made for: a colormap of our own (XColormap) is
//   animated under pixels put only when the frame changed. Always taken there.
//
// SDL wants its windows and contexts used from the thread that made them,
// while the run presents from its display and palette threads. So the main
// thread lends memory out: the run's presenter writes each frame into it (the
// expanded pixels, or a copy of the 8-bit frame and its colours) and posts an
// event, and the main thread shows it (show()).
//
// Pictures of our own (the on-screen boxes) go over the frame as it is shown,
// on either path, never into the frame: they keep their colours while the
// palette moves, and the frame the run draws on stays the modules' alone.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "apps/lumio/host/screen_overlay.h"
#include "gfx/present.h"
#include "gfx/surface.h"
#include "platform/presenter.h"

namespace lumio {

class IndexedOutput;

enum class ScreenMode {
    Window,     // a resizable window of our own
    FullScreen, // borderless over the union of all monitors, no cursor
    Foreign,    // a window made by another program
};

// How frames reach the screen (see above).
enum class ScreenPath {
    Auto,    // OpenGL where the X server renders directly, else the window surface
    Surface, // the window surface
    Gl,      // OpenGL, also when it is software rendering
    Colormap, // an 8-bit PseudoColor visual's colormap (never asked for: the visual decides)
};

struct ScreenRequest {
    ScreenMode mode = ScreenMode::Window;
    uint64_t foreignWindow = 0; // the X window id for ScreenMode::Foreign
    const char* title = "";
    int width = 800, height = 600; // ScreenMode::Window
    ScreenPath path = ScreenPath::Auto;
};

// The X root window of the default display; 0 when there is none.
uint64_t rootWindowId();
// The path LUMIO_PRESENT asks for ("surface", "gl"); Auto without it. False
// (and `error` filled) for another value.
bool screenPathFromEnvironment(ScreenPath& path, std::string& error);

class SdlScreen {
public:
    // SDL's video must be initialised. Null (and `error` filled) on failure.
    static std::unique_ptr<SdlScreen> open(const ScreenRequest& request, std::string& error);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    SDL_Window* window() const { return window_; }
    ScreenMode mode() const { return mode_; }
    // The path taken: Surface, Gl or Colormap.
    ScreenPath path() const { return path_; }
    // The drawable size in pixels now.
    void outputSize(int& width, int& height) const;
    // The screen's refresh interval (the display mode's rate; 60 Hz where
    // the system names none).
    double refreshIntervalMs() const { return refreshMs_; }

    // Main thread: memory for frames of this size, lent out.
    bool prepare(int width, int height);
    // The run's presenter (any thread, under the run's frame lock).
    Presenter& presenter() { return lender_; }
    // Main thread: when a frame was written since the last call, show it.
    // Answers whether something was shown.
    bool show();
    // A present found the memory out on the main thread (or the window was
    // exposed): the picture must be made again from the frame.
    bool redrawWanted() const { return redraw_.load() != 0; }
    void wantRedraw() { redraw_.store(1); }
    // Main thread, holding the run's frame lock (or with no run): writes the
    // frame again with the colours of the last present (nothing before the
    // run's first present).
    void redraw(const gfx::Surface& frame);
    // Main thread: the pictures over every picture shown from now on (their
    // pixels stay valid until the next call), shown again at once.
    void setOverlays(std::vector<ScreenOverlay> overlays);
    // The SDL event type the presenter posts after writing a frame.
    uint32_t frameEventType() const { return frameEvent_; }
    // Main thread: the posted frame event was taken from the queue.
    void frameEventTaken() { eventPosted_.store(0); }

private:
    class Lender final : public Presenter {
    public:
        explicit Lender(SdlScreen& screen) : screen_(screen) {}
        bool present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges changes) override;
        double refreshIntervalMs() const override { return screen_.refreshIntervalMs(); }

    private:
        SdlScreen& screen_;
    };

    SdlScreen();
    bool openPath(ScreenPath path, std::string& error);
    bool lendSurface();
    // Under mutex_: writes the frame into the lent memory.
    void write(const gfx::Surface& frame, bool frameChanged);
    void postFrameEvent();
    // Main thread.
    std::vector<ScreenOverlay> overlays_;
    bool overlaysNew_ = false;

    ScreenMode mode_ = ScreenMode::Window;
    // The presentation kernel's calibration for the expected frame size,
    // measured while the window opens (prepare() waits for it).
    std::future<void> calibration_;
    SDL_Window* window_ = nullptr;
    ScreenPath path_ = ScreenPath::Surface;
    // The OpenGL and colormap paths: the frame and its colours apart.
    std::unique_ptr<IndexedOutput> indexed_;
    double refreshMs_ = 1000.0 / 60;
    Lender lender_;
    uint32_t frameEvent_ = 0;
    std::atomic<int32_t> eventPosted_{0};
    std::atomic<int32_t> redraw_{0};

    // Shared with the presenting threads; guarded by mutex_.
    std::mutex mutex_;
    int width_ = 0, height_ = 0;
    bool written_ = false;   // since the last show
    bool presented_ = false; // since prepare
    gfx::ColourTable colours_{};
    // The window surface path: its pixels while lent (null while shown), in
    // 32-bit XRGB; a window of another format gets them through `staging_`.
    void* pixels_ = nullptr;
    int pitch_ = 0;
    SDL_Surface* staging_ = nullptr;
    gfx::PresentMethod method_;
    // The OpenGL and colormap paths: the 8-bit frame and what changed since the last show.
    std::vector<uint8_t> frameCopy_;
    int frameStride_ = 0;
    bool frameNew_ = false, coloursNew_ = false;
};

} // namespace lumio

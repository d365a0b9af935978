// `lumio`: the saver in a window of its own, over every monitor, or inside a
// window handed over by XScreenSaver. The run itself is runtime/'s; this file
// only chooses the display, opens the screen, feeds keys and the mouse to the
// run's handlers and shows what the run presents.
#include "apps/lumio/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/lumio/ending.h"
#include "apps/lumio/exit_codes.h"
#include "apps/lumio/host/message_texture.h"
#include "apps/lumio/host/saver_args.h"
#include "apps/lumio/host/sdl_beep.h"
#include "apps/lumio/host/sdl_keys.h"
#include "apps/lumio/host/sdl_screen.h"
#include "apps/lumio/host/x_errors.h"
#include "apps/lumio/video_start.h"
#include "base/version.h"
#include "images/bmp_reader.h"
#include "images/dib.h"
#include "platform/shared_block.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/pointer.h"
#include "platform/shared_memory.h"
#include "platform/processes.h"
#include "platform/wallpaper.h"
#include "runtime/captures.h"
#include "runtime/companion.h"
#include "runtime/display_run.h"
#include "runtime/hot_keys.h"
#include "runtime/overlay_art.h"
#include "runtime/overlays.h"
#include "runtime/run_state.h"
#include "runtime/services.h"
#include "runtime/saver_start.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "store/settings.h"

namespace lumio::app {

namespace {

constexpr uint32_t kIdleWaitMs = 10;
// A window being dragged larger sends a stream of sizes; the run restarts
// once they settle.
constexpr uint32_t kResizeSettleMs = 150;
// How long the clean end may take once the window we draw into is gone.
constexpr int kWindowGoneGraceMs = 150;
// Pointer jitter does not end a full-screen run.
constexpr int kMouseSlack = 3;

// Whether the display of that name loads (into a scratch record, so nothing
// of the run is touched).
bool displayLoads(std::string_view name) {
    Display scratch;
    const bool ok = LoadDisplayFile(name, scratch) != 0;
    freeAllModules(scratch.modules);
    return ok;
}

// Chooses what the run shows. Answers -1 to go on, else the exit code.
int chooseDisplay(const SaverArgs& a, TestDisplayInstall& test, StoreLink& link) {
    CreateSaverKey();
    // A try-out killed before its end left "Active" naming its test display.
    healStaleTestDisplay();
    if (!a.file.empty()) {
        if (!fileExists(a.file)) {
            std::fprintf(stderr, "lumio: there is no display file %s\n", a.file.c_str());
            return kExitNoDisplay;
        }
        // Tried out as "Testing Current Settings", which becomes "Active"
        // until the run ends.
        const TestDisplayInstall::Result result = test.install(a.file);
        if (result == TestDisplayInstall::Result::Busy) {
            std::fprintf(stderr, "lumio: %s\n", kTryOutRunning);
            return kExitBusy;
        }
        if (result != TestDisplayInstall::Result::Installed || !displayLoads(kTestingDisplay)) {
            test.restore();
            if (!test.problem().empty()) return kExitWrite; // said by the store's report
            std::fprintf(stderr, "lumio: %s is damaged or not a display file; nothing was changed\n",
                         a.file.c_str());
            return kExitDamaged;
        }
        return -1;
    }
    if (a.display.empty()) return -1;
    // On a first run the factory displays are not made yet; the store's
    // start makes them.
    if (!AnyDisplayFileExists()) {
        Display scratch;
        StartDisplayStore(scratch);
        freeAllModules(scratch.modules);
    }
    if (!DisplayFileExists(a.display)) {
        std::fprintf(stderr, "lumio: there is no display \"%s\" in %s (`lumio list` names them)\n",
                     a.display.c_str(), SettingsFolder().c_str());
        return kExitNoDisplay;
    }
    if (!displayLoads(a.display)) {
        std::fprintf(stderr, "lumio: the display \"%s\" is damaged (%s)\n", a.display.c_str(),
                     DisplayPath(a.display).c_str());
        return kExitDamaged;
    }
    link.showInstead(a.display);
    return -1;
}

// What the captures and the wallpaper could not do, said on standard error.
void sayOnStderr(std::string_view message) {
    std::fprintf(stderr, "lumio: %.*s\n", static_cast<int>(message.size()), message.data());
}

// The message boxes' texture, built into the program.
OverlayTexture messageTexture() {
    const std::optional<Dib> picture = readBmp(messageTextureBmp());
    return picture ? overlayTextureFrom(*picture) : OverlayTexture{};
}

// Bits per pixel of the window's screen; a format SDL cannot name is taken
// for the true colour every X server of today offers.
int screenDepthOf(SDL_Window* window) {
    const int bits = SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(window));
    return bits > 0 ? bits : 24;
}

// The saver window: one run at a time on the screen, restarted on a resize
// and by the second Delete.
class SaverWindow final : public RunHost, public SaverWindowActions {
public:
    SaverWindow(SdlScreen& screen, StoreLink& link, SharedBlock block)
        : screen_(screen), link_(link), block_(block), keys_{runState(), block, nullptr, this, nullptr},
          endsOnInput_(screen.mode() == ScreenMode::FullScreen),
          // XScreenSaver ends a saver by destroying the window it handed over:
          // the end is at once (its clean part takes some 20 ms).
          windowWatch_(screen.window(), [] { requestEnd(0, kWindowGoneGraceMs); }),
          depth_(screenDepthOf(screen.window())),
          overlays_(overlayStyleFor(depth_), [this](OverlaySet::Box) { boxes_.wake(); }), boxes_(messageTexture()),
          captures_(setDesktopWallpaper, sayOnStderr) {}
    ~SaverWindow() override { stopRun(); }

    // Runs until input, the window's closing, its destruction or a signal ends it.
    void loop() {
        startRun();
        while (!quit_) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, kIdleWaitMs)) {
                handle(e);
                while (!quit_ && SDL_PollEvent(&e)) handle(e);
            }
            // Nothing more is shown into a window that is gone.
            if (endRequested() || windowWatch_.gone()) quit_ = true;
            if (quit_) break;
            if (resizePending_ && static_cast<int32_t>(SDL_GetTicks() - resizeAt_) >= 0) restartAtWindowSize();
            stepOverlays();
            show();
        }
        stopRun();
    }

    // ---- RunHost: the cursor went with the full-screen window's creation.
    void hideCursor() override {}
    // SDL is asked on this thread only: the display thread reads the position
    // the mouse events left.
    const Pointer* pointer() override { return &pointer_; }
    OverlaySet* overlays() override { return &overlays_; }
    ScreenCaptures* captures() override { return &captures_; }
    int screenDepth() override { return depth_; }

    // ---- SaverWindowActions (called on this thread by the Delete key)
    void blankOverScreen() override {
        if (frame_) frame_->fill(0);
        screen_.wantRedraw();
    }
    void invalidateForRestart() override { startRun(); }

    // ---- RunHost, on the display thread: the companion (the registered
    // command, asked to play) starts only from a saver that reaches the
    // screen's bottom, never from a preview.
    bool launchCompanion() override {
        return lumio::launchCompanion(true, reachesScreenBottom_.load(), runProgramCommand);
    }

private:
    // The window's bottom edge on the screen's: a full-screen saver (also
    // XScreenSaver's window), not a preview inside another window. SDL is
    // asked on this thread, before the run starts.
    bool windowReachesScreenBottom() const {
        if (screen_.mode() == ScreenMode::FullScreen) return true;
        SDL_Rect screen{};
        int x = 0, y = 0, w = 0, h = 0;
        if (SDL_GetDisplayBounds(0, &screen) != 0) return false;
        SDL_GetWindowPosition(screen_.window(), &x, &y);
        SDL_GetWindowSize(screen_.window(), &w, &h);
        return y + h == screen.y + screen.h;
    }

    void startRun() {
        stopRun();
        reachesScreenBottom_.store(windowReachesScreenBottom());
        int w = 0, h = 0;
        screen_.outputSize(w, h);
        if (w <= 0 || h <= 0 || !screen_.prepare(w, h)) {
            std::fprintf(stderr, "lumio: cannot show a %dx%d picture: %s\n", w, h, SDL_GetError());
            quit_ = true;
            return;
        }
        frame_ = std::make_unique<gfx::Surface>(w, h);
        overlays_.setArea({0, 0, w, h});
        int x = 0, y = 0;
        if (SDL_GetMouseFocus() == screen_.window()) {
            SDL_GetMouseState(&x, &y);
            pointerAt(x, y);
        }
        run_ = std::make_unique<DisplayRun>(*this, screen_.presenter(), link_, *frame_, systemClock(), block_);
        keys_.run = run_.get();
        run_->startDisplayThread();
    }

    // A display thread that does not stop in time is waited for all the same
    // (the run's end does that): it may be writing the factory displays of a
    // first run, and the process must not end under it.
    void stopRun() {
        keys_.run = nullptr;
        run_.reset();
    }

    void restartAtWindowSize() {
        resizePending_ = false;
        int w = 0, h = 0;
        screen_.outputSize(w, h);
        if (frame_ && w == frame_->width() && h == frame_->height()) return;
        startRun();
    }

    // The boxes' own step (the windows' 100 ms timer on Windows): a box that
    // comes, goes or changes goes over the picture shown.
    void stepOverlays() {
        if (!boxes_.stepWhenDue(overlays_, systemClock().ticks())) return;
        std::vector<ScreenOverlay> shown;
        for (const OverlayBoxes::Shown& b : boxes_.shown())
            shown.push_back({b.origin, b.picture->width, b.picture->height, b.picture->pixels.data()});
        screen_.setOverlays(std::move(shown));
    }

    void show() {
        if (screen_.redrawWanted() && frame_) {
            if (!run_) {
                screen_.redraw(*frame_);
            } else {
                std::unique_lock lock(run_->frameLock(), std::try_to_lock);
                if (lock.owns_lock()) screen_.redraw(*frame_);
            }
        }
        screen_.show();
    }

    void handle(const SDL_Event& e) {
        if (e.type == screen_.frameEventType()) {
            screen_.frameEventTaken();
            return;
        }
        switch (e.type) {
        case SDL_QUIT: // the last window's close box
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && screen_.mode() != ScreenMode::FullScreen) {
                resizePending_ = true;
                resizeAt_ = SDL_GetTicks() + kResizeSettleMs;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                screen_.wantRedraw();
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = e.key.keysym.sym;
            const bool leftShift = sym == SDLK_LSHIFT || (SDL_GetModState() & KMOD_LSHIFT) != 0;
            if (!handleKeyDown(keys_, keyFromSdl(sym), leftShift) && endsOnInput_) quit_ = true;
            break;
        }
        case SDL_KEYUP:
            handleKeyUp(keys_, keyFromSdl(e.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (endsOnInput_) {
                runState().userInputSeen.store(1);
                quit_ = true;
            }
            break;
        case SDL_MOUSEMOTION:
            pointerAt(e.motion.x, e.motion.y);
            mouseMoved(e.motion.x, e.motion.y);
            break;
        default:
            break;
        }
    }

    // SDL gives the mouse in window coordinates; the frame has the drawable's
    // pixels, which differ on a scaled screen. (The window's size is SDL's
    // own record: nothing is asked of the X server here.)
    void pointerAt(int x, int y) {
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(screen_.window(), &windowW, &windowH);
        if (frame_ && windowW > 0 && windowH > 0 && (windowW != frame_->width() || windowH != frame_->height())) {
            x = static_cast<int>(int64_t{x} * frame_->width() / windowW);
            y = static_cast<int>(int64_t{y} * frame_->height() / windowH);
        }
        pointer_.moveTo({x, y});
    }

    // The first motion is where the pointer is when the window appears (or
    // where SDL put it); movements are measured from there.
    void mouseMoved(int x, int y) {
        if (!endsOnInput_) return;
        if (!pointerKnown_) {
            pointerKnown_ = true;
            pointerX_ = x;
            pointerY_ = y;
            return;
        }
        if (!handleMouseMove(runState(), systemClock().ticks())) return;
        if (std::abs(x - pointerX_) > kMouseSlack || std::abs(y - pointerY_) > kMouseSlack) quit_ = true;
    }

    SdlScreen& screen_;
    StoreLink& link_;
    SharedBlock block_;
    KeyContext keys_;
    const bool endsOnInput_;
    XWindowWatch windowWatch_;
    TrackedPointer pointer_; // before the run, which reads it
    std::unique_ptr<gfx::Surface> frame_;
    std::unique_ptr<DisplayRun> run_;
    bool quit_ = false;
    bool resizePending_ = false;
    uint32_t resizeAt_ = 0;
    bool pointerKnown_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    std::atomic<bool> reachesScreenBottom_{false};
    const int depth_; // bits per pixel of the window's screen
    OverlaySet overlays_;
    OverlayBoxes boxes_;
    ScreenCaptures captures_;
};

} // namespace

int runSaver(int argc, char** argv) {
    // First, before any thread: every signal that ends the saver goes to the watcher.
    const Ending ending;
    SaverArgs args;
    std::string error;
    if (!parseSaverArgs(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), args, error)) {
        std::fprintf(stderr, "lumio: %s\n", error.c_str());
        return kExitUsage;
    }

    StoreLink link;
    TestDisplayInstall test;
    const ForcedEndRestore restoreTest([&test] { test.restore(); });
    if (const int code = chooseDisplay(args, test, link); code >= 0) return code;
    if (endRequested()) return 0; // stopped while it started

    SdlVideo video(args.mode != ScreenMode::FullScreen);
    if (!video.ok) return kExitNoVideo;
    ScreenRequest request;
    if (!screenPathFromEnvironment(request.path, error)) {
        std::fprintf(stderr, "lumio: %s\n", error.c_str());
        return kExitUsage;
    }
    request.mode = args.mode;
    request.foreignWindow = args.windowId;
    if (args.mode == ScreenMode::Foreign && request.foreignWindow == 0) request.foreignWindow = rootWindowId();
    const std::string title = "The Iridescent Screen Saver " + formatVersion(productVersion());
    request.title = title.c_str();
    std::unique_ptr<SdlScreen> screen = SdlScreen::open(request, error);
    if (!screen) {
        std::fprintf(stderr, "lumio: %s\n", error.c_str());
        return kExitNoVideo;
    }
    if (endRequested()) return 0;

    // A run without the shared block is refused, as on Windows.
    SharedBlockPtr mapping = openSharedBlockOrSay();
    if (!mapping) return kExitNoBlock;
    SharedBlock block = sharedBlockView(*mapping);

    resetRunState();
    // The display file, if any, is installed already (chooseDisplay).
    saverWindowCreated(block, {}, systemClock().ticks(), test);
    // XScreenSaver's -fps and -delay, over what the options said.
    if (args.showFrameRate) runState().frameRateShown.store(1);
    if (args.animationDelay) runState().animationDelay.store(*args.animationDelay);
    const bool fullScreen = args.mode == ScreenMode::FullScreen;
    // A window over the whole virtual screen counts as a full-screen saver.
    if (fullScreen) block.setFullScreenCount(block.fullScreenCount() + 1);
    SdlBeep beep; // the hot keys' feedback
    useBeep(&beep);
    {
        SaverWindow window(*screen, link, block);
        window.loop();
    }
    useBeep(nullptr);
    saverWindowDestroyed(block, fullScreen, test);
    if (args.mode == ScreenMode::Foreign) {
        // Another program's window, most often destroyed by now (XScreenSaver
        // ends a saver so): taking SDL and its GL framebuffer down over it
        // only meets errors, which their handlers hand on to Xlib's fatal
        // default. Nothing of it is ours to free; the X server drops the rest.
        mapping.reset();
        std::fflush(nullptr);
        _exit(0);
    }
    return 0;
}

} // namespace lumio::app

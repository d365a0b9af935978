#pragma once
// One saver run: the display thread that loads the active display and draws
// it frame after frame, and the palette thread that animates its colours.
//
// Presentation: the frame is one 8-bit surface; what reaches the screen is
// that surface seen through the palette's current colour table. The display
// thread holds the frame lock while it draws and offers a present at the end
// of every frame. The palette thread offers one after every step when it can
// take the frame lock at once; when a frame is being drawn it skips, and the
// display thread shows the newest colours when it finishes. So the colours
// move at every palette step on any screen.
//
// Pacing: a present is made only when the frame or the colours changed since
// the last, and no sooner than the presenter's refresh interval after it; an
// offer that comes too soon is kept pending, and the palette thread makes it
// when it falls due (inside its step delay, which keeps its length). The
// drawing and the palette steps keep their own cadence; only the presents are
// coalesced.
//
// Time: everything reads the run's Clock. With a virtual clock the run has no
// threads: the palette's steps are carried out inside the display loop's
// sleeps, at their own due ticks, in one fixed order, so the same seed, size
// and display give the same frames on every machine.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "framework/module.h"
#include "platform/shared_block.h"
#include "gfx/colour.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "platform/presenter.h"
#include "runtime/run_state.h"
#include "store/options.h"

namespace lumio {

struct PaletteEngine;
class OverlaySet;
class ScreenCaptures;

inline constexpr int32_t kBlankNever = 241;

// The display store as the run uses it: the display being shown, its loader
// and its snapshot.
class RunStore {
public:
    virtual ~RunStore() = default;
    virtual ModuleLists& modules() = 0;
    // ReadOptions: the options as they are stored now.
    virtual Options readOptions() = 0;
    // The start-up of the store: loads the active display (its modules into
    // modules(), its palette settings into `palette`).
    virtual void startDisplayStore(PaletteEngine& palette) = 0;
    // Loads the display of that name; false when there is none.
    virtual bool loadDisplay(std::string_view name) = 0;
    virtual bool clearFirst() = 0;
    virtual bool usesSequencer() = 0;
    virtual void handOverSequencer() = 0;
    // Saves the running display as the next "Capture #%d" (controls frozen,
    // "Active" kept) and clears the shared block's save request.
    virtual void captureDisplay() = 0;
    // F3: the next capture takes its custom colours from the colours shown.
    virtual void setLiveCustomPalette(bool on) = 0;
    // The name of the display being shown, for its on-screen box.
    virtual std::string displayName() { return {}; }
};

// The window and screen side of a run, supplied by each platform's host.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Called first thing on the display thread and on the palette thread: the
    // platform sets their priorities (below normal for the display, normal for
    // the palette).
    enum class RunThread { Display, Palette };
    virtual void threadStarted(RunThread) {}
    virtual void hideCursor() {}
    virtual void waitUntilIdle() {}       // before the first frame after a video-mode change
    virtual void giveUpVideoMode() {}     // blank timeout after a video-mode change
    virtual void leaveSaverMode() {}      // the run ends with the video mode still changed
    virtual void setPriorityClass(int32_t) {}
    // Starts the companion player asked to play; answers whether it started.
    virtual bool launchCompanion() { return false; }
    virtual void flush() {}               // pushes batched drawing out (GdiFlush)
    // The window's on-screen boxes, which the loop updates once per frame
    // (none: no boxes).
    virtual OverlaySet* overlays() { return nullptr; }
    // The window's screen captures and wallpapers (none: their requests
    // are let pass).
    virtual ScreenCaptures* captures() { return nullptr; }
    // Bits per pixel of the screen the window is on: captures of a palette
    // screen (8 bits or fewer) are 8-bit files.
    virtual int screenDepth() { return 8; }
    // The mouse pointer over the run's window, handed to every module; none
    // where the platform has no mouse to offer.
    virtual const Pointer* pointer() { return nullptr; }
};

struct RunConfig {
    // No threads: the palette runs inside the display loop's sleeps. Needs a
    // clock that only moves when slept (VirtualClock).
    bool virtualTime = false;
    // In virtual time, the time one frame's drawing takes (slept after each
    // frame is shown), so a still picture's colours still move.
    uint32_t virtualFrameMs = 20;
    // A priority-class value for "NORMAL" while the companion plays.
    int32_t normalPriority = 32;
};

class DisplayRun {
public:
    // `frame` is the frame surface for the run's life; the host keeps it.
    DisplayRun(RunHost& host, Presenter& presenter, RunStore& store, gfx::Surface& frame, Clock& clock,
               SharedBlock block, RunConfig config = {});
    ~DisplayRun();
    DisplayRun(const DisplayRun&) = delete;
    DisplayRun& operator=(const DisplayRun&) = delete;

    // ---- threads (real time)
    // Starts the display thread, which starts the palette thread.
    void startDisplayThread();
    // Asks the display thread to stop and waits up to 2000 ms. A thread that
    // does not end is left to finish on its own (answer false).
    bool stopDisplayThread();
    bool displayThreadActive() const { return displayThread_.joinable(); }
    // The display thread has ended its work (it still needs stopDisplayThread).
    bool displayThreadFinished() const { return displayThreadDone_.load() != 0; }

    // ---- the display thread's work, in the pieces the headless renderer drives
    // Steps up to the first frame: frame surface, palette, active display,
    // companion, palette thread. False when the run could not start.
    bool begin();
    // One pass of the frame loop; false when the loop ends.
    bool frame();
    // After the loop: free the modules, stop the palette thread, drop the palette.
    void end();

    // (Re)starts the modules of the current display; with a name, first loads
    // the display of that name.
    void startDisplay(std::string_view name = {});

    // Resets the clip and paints the frame black.
    void clearFrame();

    // The colours the screen shows now (static colours around the palette's).
    gfx::ColourTable colours() const;
    PaletteEngine* palette() { return palette_.get(); }
    gfx::Painter& painter() { return painter_; }
    const gfx::Surface& surface() const { return frame_; }
    RunStore& store() { return store_; }
    const Options& options() const { return options_; }
    Clock& clock();
    std::mutex& frameLock() { return frameLock_; }

private:
    class VirtualTime;
    class ModuleClock;
    class ModuleFrameAccess;

    void displayThreadMain();
    void paletteThreadMain();
    void paletteStep();
    // Under the frame lock: present when something changed and the refresh
    // interval has passed, else keep the present pending. Answers the
    // milliseconds until a pending present falls due (0: none pending).
    uint32_t offerPresent(bool frameChanged);
    // Under the frame lock: present now, due or not (the last picture of a run).
    void presentNow();
    // The palette thread's step delay, making pending presents as they fall due.
    void sleepPresenting(uint32_t ms);
    void setFrameSurface();
    void applyPendingActions();
    void drawModules();
    void restartModules();
    void freeModulesForClose();
    void failed(std::string_view what);
    void readOptions();
    bool blankDue(uint32_t now) const;
    void sleepWhileRunning(uint32_t ms);
    void moduleSleep(uint32_t ms);
    // The requests other programs set in the shared block, each served at
    // most once per its interval: a flood of them cannot stall the loop.
    enum class Request { Reload, Save, Capture, Wallpaper, Restart, Count };
    bool requestServed(Request r, bool asked);
    void updateOverlays();
    // A capture of the frame as shown, to a file or the wallpaper's; answers
    // the file. The wallpaper's is shown as the desktop's once the frame is
    // let go (the desktop's command may take a while).
    std::optional<std::string> capture(bool wallpaper, bool fullSize);

    RunHost& host_;
    Presenter& presenter_;
    RunStore& store_;
    gfx::Surface& frame_;
    gfx::Painter painter_;
    Clock& baseClock_;
    std::unique_ptr<VirtualTime> virtual_;
    std::unique_ptr<ModuleClock> moduleClock_;
    std::unique_ptr<ModuleFrameAccess> moduleFrameAccess_;
    SharedBlock block_;
    RunConfig config_;
    RunState& state_;
    Options options_;
    std::unique_ptr<PaletteEngine> palette_;
    std::mutex frameLock_;
    bool drawing_ = false; // virtual time: the display holds the frame
    // While the modules draw: the frame lock the display thread holds (real
    // time), which a module's sleep lets go of.
    bool insideDraws_ = false;
    std::unique_lock<std::mutex>* drawLock_ = nullptr;
    // Presents (under the frame lock; `presentPending_` is also read without it).
    uint32_t presentIntervalMs_ = 0;
    bool presentedOnce_ = false;
    bool frameDirty_ = false;      // drawn since the last present
    uint32_t presentedSerial_ = 0; // the palette's colours at the last present
    uint32_t lastPresentTick_ = 0;
    std::atomic<bool> presentPending_{false};
    uint32_t blankDeadline_ = 0;
    bool displayStarted_ = false; // since the last overlay update: restarts the frame-rate measurement
    // When each request was served last (none yet: at once).
    std::array<std::optional<uint32_t>, static_cast<std::size_t>(Request::Count)> servedAt_{};
    std::thread displayThread_;
    std::thread paletteThread_;
    std::atomic<int32_t> displayThreadDone_{1};
    // A stop asked for before the display thread set displayRunning must
    // not be undone by it.
    std::atomic<int32_t> stopAsked_{0};
};

// The drawing work the modules may do in one frame of that size (see
// gfx::Painter::setWorkBudget): far above what the factory displays need,
// and a bound on what any setting within the controls' limits can cost.
int64_t frameWorkBudget(int width, int height);

// The frame delay after frame number `frameCounter`: 0 none; 1..15 sleep
// 10 ms on that many of every 16 frames; 16 and above 10 x d - 150 ms.
uint32_t frameDelayMs(uint32_t animationDelay, uint32_t frameCounter);

} // namespace lumio

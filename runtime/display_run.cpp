#include "runtime/display_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/random.h"
#include "base/ticks.h"
#include "framework/controls.h"
#include "framework/module_kit.h"
#include "modules/random.h"
#include "palette/engine.h"
#include "runtime/captures.h"
#include "runtime/overlays.h"
#include "runtime/services.h"

namespace lumio {

namespace {

// The display thread's breadcrumbs: the step it is in, which its failure
// guard writes into the "Exception" value after the display's name. The texts
// are the ones stored there since the first versions, so they stay as they are.
namespace breadcrumb {
constexpr std::string_view entered = "Entered";             // the thread has begun
constexpr std::string_view startingDisplay = "Pos0";        // the active display loaded and started
constexpr std::string_view startingCompanion = "Pos1";      // the companion started, priority set
constexpr std::string_view startingPalette = "Pos2";        // the palette thread started
constexpr std::string_view settingBlankDeadline = "Pos3";   // start tick and blank deadline
constexpr std::string_view enteringFrameLoop = "Pos5";
constexpr std::string_view drawingModules = "Msg";          // then each module's name while it draws
constexpr std::string_view homingSound = "Pos6";            // homing, present, frame delay, captures
constexpr std::string_view servingRequests = "Pos7";        // the restart request
constexpr std::string_view restartFreeing = "Next1";
constexpr std::string_view restartAllocating = "Next2";
constexpr std::string_view restartStarting = "Next3";
constexpr std::string_view closingPrefix = "Close.";        // then the module's name
constexpr std::string_view paletteThreadFailed = "AnimatePalette"; // the palette thread's own record
} // namespace breadcrumb

constexpr uint32_t kGatedSleepMs = 10;
constexpr uint32_t kStopWaitMs = 2000;
constexpr uint32_t kSuspendPollMs = 10;
// The least time between two services of one request from the shared block:
// a reload or restart as often as the configuration pages' 100 ms timer asks,
// a saved display or a screen capture once a second.
constexpr std::array<uint32_t, 5> kRequestIntervalMs = {100, 1000, 1000, 1000, 100};
// The modules' drawing work per frame, in the painter's units (10 to 20 ns
// each): 8 per pixel of the frame (some 40 times what a factory display
// draws), and never less than a small preview may need.
constexpr int64_t kFrameWorkPerPixel = 8;
constexpr int64_t kMinFrameWork = 2'000'000;

} // namespace

int64_t frameWorkBudget(int width, int height) {
    return std::max<int64_t>(kFrameWorkPerPixel * std::max(width, 0) * std::max(height, 0), kMinFrameWork);
}

uint32_t frameDelayMs(uint32_t animationDelay, uint32_t frameCounter) {
    if (animationDelay == 0) return 0;
    if (animationDelay < 16) return (frameCounter % 16) < animationDelay ? 10 : 0;
    return 10 * animationDelay - 150;
}

// Virtual time: a clock whose sleeps carry out the palette loop's steps that
// fall due within them, each at its own tick.
class DisplayRun::VirtualTime final : public Clock {
public:
    VirtualTime(DisplayRun& run, Clock& base) : run_(run), base_(base) {}
    uint32_t ticks() override { return now_; }
    void sleep(uint32_t ms) override {
        const uint32_t target = now_ + ms;
        while (paletteActive && tickAtOrAfter(target, nextPalette)) {
            if (run_.state_.paletteSuspended.load(std::memory_order_relaxed)) {
                // A suspended palette only lets its steps pass by.
                const uint32_t delay = stepDelay();
                nextPalette += (target - nextPalette) / delay * delay + delay;
                break;
            }
            moveTo(nextPalette);
            run_.paletteStep();
            nextPalette = now_ + stepDelay();
        }
        moveTo(target);
    }
    TimeOfDay timeOfDay() override { return base_.timeOfDay(); }
    void sync() { now_ = base_.ticks(); }
    uint32_t stepDelay() const { return static_cast<uint32_t>(PaletteStepDelay(*run_.palette_)); }

    bool paletteActive = false;
    uint32_t nextPalette = 0;

private:
    void moveTo(uint32_t t) {
        base_.sleep(t - now_);
        now_ = t;
    }
    DisplayRun& run_;
    Clock& base_;
    uint32_t now_ = 0;
};

// The clock the modules see. A module that sleeps inside its draw (a wipe
// paced for the eye, a picture waiting for its loader) shows what it has
// drawn so far and leaves the frame to the palette thread and the loader
// while it sleeps; its drawing budget starts afresh after each sleep.
class DisplayRun::ModuleClock final : public Clock {
public:
    explicit ModuleClock(DisplayRun& run) : run_(run) {}
    uint32_t ticks() override { return run_.clock().ticks(); }
    void sleep(uint32_t ms) override { run_.moduleSleep(ms); }
    TimeOfDay timeOfDay() override { return run_.clock().timeOfDay(); }

private:
    DisplayRun& run_;
};

// The frame for the modules' worker threads: the frame lock, which the
// display thread lets go of only inside a module's sleep; in virtual time no
// threads at all.
class DisplayRun::ModuleFrameAccess final : public FrameAccess {
public:
    explicit ModuleFrameAccess(DisplayRun& run) : run_(run) {}
    bool threadsAllowed() const override { return !run_.virtual_; }
    bool tryLockFrame() override { return run_.frameLock_.try_lock(); }
    void unlockFrame() override { run_.frameLock_.unlock(); }
    void workerStarted() override { run_.host_.threadStarted(RunHost::RunThread::Display); }
    void workerFailed(std::string_view step) override { writeException(step); }

private:
    DisplayRun& run_;
};

DisplayRun::DisplayRun(RunHost& host, Presenter& presenter, RunStore& store, gfx::Surface& frame, Clock& clock,
                       SharedBlock block, RunConfig config)
    : host_(host), presenter_(presenter), store_(store), frame_(frame), painter_(frame), baseClock_(clock), block_(block), config_(config),
      state_(runState()) {
    if (config_.virtualTime) {
        virtual_ = std::make_unique<VirtualTime>(*this, baseClock_);
        virtual_->sync();
    }
    moduleClock_ = std::make_unique<ModuleClock>(*this);
    moduleFrameAccess_ = std::make_unique<ModuleFrameAccess>(*this);
}

DisplayRun::~DisplayRun() {
    if (displayThread_.joinable()) stopDisplayThread();
    // A display thread left to finish on its own still uses this run.
    while (!displayThreadDone_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (paletteThread_.joinable()) paletteThread_.join();
}

Clock& DisplayRun::clock() { return virtual_ ? static_cast<Clock&>(*virtual_) : baseClock_; }

gfx::ColourTable DisplayRun::colours() const {
    if (palette_) return PaletteColourTable(*palette_);
    const std::array<gfx::PaletteEntry, gfx::kLogicalEntries> dark{};
    return gfx::makeColourTable(dark);
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

void DisplayRun::startDisplayThread() {
    // One display thread at a time, also when the last one was left to finish.
    if (displayThread_.joinable() || !displayThreadDone_.load()) return;
    stopAsked_.store(0);
    displayThreadDone_.store(0);
    displayThread_ = std::thread([this] { displayThreadMain(); });
}

bool DisplayRun::stopDisplayThread() {
    stopAsked_.store(1);
    state_.displayRunning.store(0);
    if (!displayThread_.joinable()) return true;
    Clock& c = clock();
    const uint32_t start = c.ticks();
    while (!displayThreadDone_.load() && !tickAtOrAfter(c.ticks(), start + kStopWaitMs)) c.sleep(kSuspendPollMs);
    if (!displayThreadDone_.load()) {
        // A thread cannot be killed safely; it sees displayRunning at its
        // next frame and ends by itself.
        displayThread_.detach();
        return false;
    }
    displayThread_.join();
    return true;
}

void DisplayRun::displayThreadMain() {
    host_.threadStarted(RunHost::RunThread::Display);
    try {
        if (begin()) {
            while (frame()) {
            }
        }
    } catch (...) {
        state_.displayRunning.store(0);
        failed(state_.activity());
    }
    try {
        end();
    } catch (...) {
        state_.displayRunning.store(0);
        failed(state_.activity());
    }
    displayThreadDone_.store(1);
}

void DisplayRun::failed(std::string_view what) {
    char text[kPathSize * 2 + 2];
    const std::string name = block_.valid() ? block_.displayName() : std::string();
    std::snprintf(text, sizeof text, "%s.%.*s", name.c_str(), static_cast<int>(what.size()), what.data());
    writeException(text);
}

void DisplayRun::paletteThreadMain() {
    host_.threadStarted(RunHost::RunThread::Palette);
    try {
        GenerateAllChannels(*palette_);
        uint32_t delay = static_cast<uint32_t>(PaletteStepDelay(*palette_));
        state_.paletteThreadReady.store(1);
        while (state_.displayRunning.load(std::memory_order_relaxed)) {
            if (!state_.paletteSuspended.load(std::memory_order_relaxed) && RunPaletteStep(*palette_)) {
                // The display thread changes the palette settings only while it
                // holds the frame, so the step delay is read under it too.
                std::unique_lock lock(frameLock_, std::try_to_lock);
                if (lock.owns_lock()) {
                    offerPresent(false);
                    delay = static_cast<uint32_t>(PaletteStepDelay(*palette_));
                }
            }
            sleepPresenting(delay);
        }
    } catch (...) {
        state_.displayRunning.store(0);
        state_.paletteThreadReady.store(1); // never leave the display thread waiting
        writeException(breadcrumb::paletteThreadFailed);
    }
}

void DisplayRun::sleepPresenting(uint32_t ms) {
    Clock& c = clock();
    // As sleepWhileRunning, in slices; a present kept pending is made when it
    // falls due within one, and the delay keeps its length.
    while (ms > 0 && state_.displayRunning.load(std::memory_order_relaxed)) {
        uint32_t wait = std::min(ms, kSuspendPollMs);
        if (presentPending_.load(std::memory_order_relaxed)) {
            std::unique_lock lock(frameLock_, std::try_to_lock);
            // A frame being drawn is presented by the display thread when it ends.
            if (lock.owns_lock()) wait = std::min(wait, std::max<uint32_t>(offerPresent(false), 1));
        }
        c.sleep(wait);
        ms -= wait;
    }
}

// Virtual time: the palette's step as the palette thread would take it, at
// its due tick inside one of the display loop's sleeps.
void DisplayRun::paletteStep() {
    if (state_.paletteSuspended.load(std::memory_order_relaxed)) return;
    if (RunPaletteStep(*palette_) && !drawing_) offerPresent(false);
}

uint32_t DisplayRun::offerPresent(bool frameChanged) {
    frameDirty_ = frameDirty_ || frameChanged;
    const uint32_t serial = palette_ ? palette_->shownSerial.load(std::memory_order_acquire) : 0;
    const bool coloursChanged = !presentedOnce_ || serial != presentedSerial_;
    if (!frameDirty_ && !coloursChanged) {
        presentPending_.store(false, std::memory_order_relaxed);
        return 0;
    }
    const uint32_t since = clock().ticks() - lastPresentTick_;
    if (presentedOnce_ && since < presentIntervalMs_) {
        presentPending_.store(true, std::memory_order_relaxed);
        return presentIntervalMs_ - since;
    }
    const PresentChanges changes{frameDirty_ || !presentedOnce_, coloursChanged};
    presentedSerial_ = serial;
    frameDirty_ = false;
    presentedOnce_ = true;
    lastPresentTick_ = clock().ticks();
    presentPending_.store(false, std::memory_order_relaxed);
    presenter_.present(frame_, colours(), changes);
    return 0;
}

void DisplayRun::presentNow() {
    presentedOnce_ = false; // nothing holds it back
    offerPresent(true);
}

void DisplayRun::moduleSleep(uint32_t ms) {
    Clock& c = clock();
    if (!insideDraws_) {
        c.sleep(ms);
        return;
    }
    offerPresent(true);
    if (virtual_) {
        drawing_ = false;
        c.sleep(ms);
        drawing_ = true;
    } else {
        drawLock_->unlock();
        c.sleep(ms);
        drawLock_->lock();
    }
    painter_.setWorkBudget(frameWorkBudget(frame_.width(), frame_.height()));
}

// ---------------------------------------------------------------------------
// The display thread
// ---------------------------------------------------------------------------

void DisplayRun::setFrameSurface() {
    Clock& c = clock();
    seedRandom(c.ticks());
    painter_.setSurface(frame_);
    ModuleLists& lists = store_.modules();
    freeAllModules(lists);
    lists.environment.dc = &painter_;
    lists.environment.width = frame_.width();
    lists.environment.height = frame_.height();
    lists.environment.clock = moduleClock_.get();
    lists.environment.displayRunning = &state_.displayRunning;
    lists.environment.frameAccess = moduleFrameAccess_.get();
    lists.environment.pointer = host_.pointer();
}

bool DisplayRun::begin() {
    Clock& c = clock();
    state_.setActivity(breadcrumb::entered);
    if (state_.videoModeChanged.load()) {
        host_.waitUntilIdle();
        c.sleep(100);
    }
    state_.displayRunning.store(1);
    // Stopped before it got here: stopDisplayThread cleared the flag before
    // this set it.
    if (stopAsked_.load()) {
        state_.displayRunning.store(0);
        return false;
    }
    presentIntervalMs_ = static_cast<uint32_t>(std::ceil(std::max(presenter_.refreshIntervalMs(), 0.0)));
    presentedOnce_ = false;
    setFrameSurface();
    host_.hideCursor();

    palette_ = CreatePaletteEngine(c);
    if (!palette_) {
        state_.displayRunning.store(0);
        return false;
    }
    store_.modules().environment.palette = palette_.get();
    store_.startDisplayStore(*palette_);
    readOptions();

    state_.setActivity(breadcrumb::startingDisplay);
    startDisplay();
    state_.mouseIgnore.store(options_.disableMouse ? 1 : 0);

    state_.setActivity(breadcrumb::startingCompanion);
    const bool companionRunning = block_.valid() && block_.companionRunning() != 0;
    if (options_.autoRun && !companionRunning && host_.launchCompanion()) state_.companionLaunched.store(1);
    host_.setPriorityClass(companionRunning ? config_.normalPriority : options_.priority);

    state_.setActivity(breadcrumb::startingPalette);
    if (virtual_) {
        GenerateAllChannels(*palette_);
        state_.paletteThreadReady.store(1);
        virtual_->paletteActive = true;
        virtual_->nextPalette = c.ticks();
    } else {
        state_.paletteThreadReady.store(0);
        paletteThread_ = std::thread([this] { paletteThreadMain(); });
        while (!state_.paletteThreadReady.load()) std::this_thread::yield();
    }

    state_.setActivity(breadcrumb::settingBlankDeadline);
    const uint32_t now = c.ticks();
    if (state_.saverStartTick.load() == 0) state_.saverStartTick.store(now);
    blankDeadline_ = now + static_cast<uint32_t>(options_.blankTimeout) * 60000u;
    displayStarted_ = true; // the frame-rate measurement starts with the first frame
    state_.setActivity(breadcrumb::enteringFrameLoop);
    return state_.displayRunning.load() != 0;
}

void DisplayRun::sleepWhileRunning(uint32_t ms) {
    Clock& c = clock();
    if (virtual_) {
        c.sleep(ms);
        return;
    }
    // In slices, so a stop never waits for a long frame delay or palette step.
    while (ms > 0 && state_.displayRunning.load(std::memory_order_relaxed)) {
        const uint32_t slice = std::min(ms, kSuspendPollMs);
        c.sleep(slice);
        ms -= slice;
    }
}

bool DisplayRun::requestServed(Request r, bool asked) {
    if (!asked) return false;
    const auto i = static_cast<std::size_t>(r);
    const uint32_t now = clock().ticks();
    if (servedAt_[i] && !tickAtOrAfter(now, *servedAt_[i] + kRequestIntervalMs[i])) return false; // it waits, still set
    servedAt_[i] = now;
    return true;
}

bool DisplayRun::blankDue(uint32_t now) const {
    if (options_.blankTimeout == 0) return true;
    return options_.blankTimeout != kBlankNever && tickAfter(now, blankDeadline_);
}

bool DisplayRun::frame() {
    if (!state_.displayRunning.load(std::memory_order_relaxed)) return false;
    Clock& c = clock();
    if (state_.displaySuspended.load(std::memory_order_relaxed)) {
        // Suspended (F5, F6): the picture stands still until resumed.
        c.sleep(kSuspendPollMs);
        return state_.displayRunning.load() != 0;
    }
    {
        std::unique_lock lock(frameLock_, std::defer_lock);
        if (!virtual_) lock.lock();
        drawing_ = true;
        applyPendingActions();

        if (blankDue(c.ticks())) {
            if (state_.videoModeChanged.exchange(0)) host_.giveUpVideoMode();
            clearFrame();
            presentNow();
            drawing_ = false;
            state_.displayRunning.store(0);
            return false;
        }
        if (block_.valid() && requestServed(Request::Reload, block_.reloadPreviewRequest() != 0)) {
            startDisplay("Preview");
            block_.setReloadPreviewRequest(0);
        }
        state_.frameCounter.fetch_add(1, std::memory_order_relaxed);
        updateOverlays();

        state_.setActivity(breadcrumb::drawingModules);
        insideDraws_ = true;
        drawLock_ = virtual_ ? nullptr : &lock;
        drawModules();
        insideDraws_ = false;
        drawLock_ = nullptr;
        state_.setActivity(breadcrumb::homingSound);
        homingStep(options_.homingRate, c.ticks());
        host_.flush();
        offerPresent(true);
        drawing_ = false;
    }
    if (virtual_) c.sleep(config_.virtualFrameMs);

    const uint32_t delay = frameDelayMs(state_.animationDelay.load(std::memory_order_relaxed),
                                        state_.frameCounter.load(std::memory_order_relaxed));
    if (delay) sleepWhileRunning(delay);

    std::unique_lock lock(frameLock_, std::defer_lock);
    if (!virtual_) lock.lock();
    if (block_.valid() && requestServed(Request::Save, block_.saveDisplayRequest() != 0)) {
        PaletteBusyGuard busy; // the snapshot reads the palette settings and the colours shown
        store_.captureDisplay();
        block_.setSaveDisplayRequest(0);
    }
    // "S" held and "W" are this saver's own keys; the block's requests come from elsewhere.
    const bool fullCapture = block_.valid() && block_.captureFullRequest() != 0;
    if (state_.captureHeld.load() ||
        (block_.valid() && requestServed(Request::Capture, block_.captureRequest() || fullCapture))) {
        capture(false, fullCapture);
        // One request, one capture: the full-size one too, which would
        // otherwise go on asking until the next saver window.
        if (block_.valid()) {
            block_.setCaptureRequest(0);
            block_.setCaptureFullRequest(0);
        }
    }
    std::optional<std::string> wallpaper;
    const bool wallpaperKey = state_.wallpaperRequested.exchange(0) != 0;
    const bool wallpaperAsked = block_.valid() && block_.wallpaperRequest() != 0;
    if (wallpaperKey || requestServed(Request::Wallpaper, wallpaperAsked)) {
        wallpaper = capture(true, wallpaperAsked);
        if (block_.valid()) block_.setWallpaperRequest(0);
    }
    state_.setActivity(breadcrumb::servingRequests);
    if (block_.valid() && requestServed(Request::Restart, block_.restartModulesRequest() != 0)) {
        restartModules();
        block_.setRestartModulesRequest(0);
    }
    if (wallpaper) {
        if (lock.owns_lock()) lock.unlock();
        host_.captures()->showAsWallpaper(*wallpaper);
    }
    return state_.displayRunning.load(std::memory_order_relaxed) != 0;
}

void DisplayRun::updateOverlays() {
    OverlaySet* boxes = host_.overlays();
    if (!boxes) return;
    const uint32_t now = clock().ticks();
    boxes->updateTrack(block_, options_.showInfo != 0, state_.trackInfoSticky.load() != 0, now);
    boxes->updateName(store_.displayName(), options_.showName, state_.nameShown.load() != 0, now);
    boxes->updateFrameRate(std::exchange(displayStarted_, false), state_.frameRateShown.load() != 0, now);
}

std::optional<std::string> DisplayRun::capture(bool wallpaper, bool fullSize) {
    ScreenCaptures* captures = host_.captures();
    if (!captures) return std::nullopt;
    const gfx::ColourTable shown = colours();
    const PaletteEntries palette = palette_ ? ShownPaletteEntries(*palette_) : PaletteEntries{};
    const CaptureInput input{{frame_, shown, host_.screenDepth()}, &palette};
    return wallpaper ? captures->writeWallpaper(input, options_, fullSize) : captures->capture(input, options_, fullSize);
}

void DisplayRun::drawModules() {
    ModuleLists& lists = store_.modules();
    Clock& c = clock();
    const uint32_t frameNo = state_.frameCounter.load(std::memory_order_relaxed);
    // Whatever the controls say, one frame's drawing stays bounded; clears
    // and loads outside the draws are not counted.
    painter_.setWorkBudget(frameWorkBudget(frame_.width(), frame_.height()));
    for (int k = 0; k < kKindCount; ++k) {
        if (!lists.inUse[static_cast<std::size_t>(k)]) continue;
        for (ModuleContext* m = lists.first(k); m; m = m->next.get()) {
            if (!state_.displayRunning.load(std::memory_order_relaxed)) break;
            if (!m->ops.draw) continue;
            state_.setActivity(m->nameText());
            const int32_t s = m->control(kStrengthSlot).value;
            if (s > 0) {
                for (int32_t i = 0; i < s && state_.displayRunning.load(std::memory_order_relaxed); ++i) {
                    if (m->ops.draw(*m) == kDrawWindowClosed) {
                        c.sleep(kGatedSleepMs);
                        break;
                    }
                }
            } else if (s == 0) {
                m->ops.draw(*m);
            } else if (frameNo % static_cast<uint32_t>(-static_cast<int64_t>(s)) == 0) {
                if (m->ops.draw(*m) == kDrawWindowClosed) c.sleep(kGatedSleepMs);
            }
        }
    }
    painter_.setWorkBudget(-1);
}

void DisplayRun::restartModules() {
    store_.modules().forEach([&](ModuleContext& m) {
        if (m.kind != kKindRandom) {
            state_.setActivity(breadcrumb::restartFreeing);
            m.ops.free(m);
            state_.setActivity(breadcrumb::restartAllocating);
            m.ops.allocate(m);
        }
        state_.setActivity(breadcrumb::restartStarting);
        m.ops.start(m);
    });
}

void DisplayRun::applyPendingActions() {
    const uint32_t actions = state_.pendingActions.exchange(0);
    if (!actions) return;
    if (actions & run_action::toggleRandom) {
        int32_t& inUse = store_.modules().inUse[kKindRandom];
        inUse = inUse ? 0 : 1;
    }
    if (!palette_) return;
    const uint32_t paletteActions = run_action::livePalette | run_action::newGeneration | run_action::reverseDirection;
    if (!(actions & paletteActions)) return;
    PaletteBusyGuard busy;
    for (int ch = 0; ch < kPaletteChannels; ++ch) {
        if (actions & run_action::livePalette) palette_->channelEffect[static_cast<std::size_t>(ch)] = ChannelEffect::Custom;
        if (actions & run_action::newGeneration) palette_->nextChange[static_cast<std::size_t>(ch)] = clock().ticks();
        if (actions & run_action::reverseDirection) {
            PaletteControl& dir = palette_->controls[PaletteParameter::Direction][static_cast<std::size_t>(ch)];
            dir.value = -dir.value;
        }
    }
    if (actions & run_action::livePalette) {
        store_.setLiveCustomPalette(true);
        if (block_.valid()) block_.setSaveDisplayRequest(1);
    }
}

void DisplayRun::startDisplay(std::string_view name) {
    displayStarted_ = true;
    ModuleLists& lists = store_.modules();
    if (!name.empty()) {
        lists.forEach([](ModuleContext& m) { m.ops.free(m); });
        readOptions();
        PaletteBusyGuard busy;
        store_.loadDisplay(name);
    }
    if (store_.clearFirst()) clearFrame();
    if (store_.usesSequencer()) store_.handOverSequencer();
    store_.modules().forEach([&](ModuleContext& m) {
        addDurationMod(m, options_.durationMod);
        clampControls(m);
        m.ops.allocate(m);
        m.ops.start(m);
    });
}

void DisplayRun::readOptions() {
    options_ = store_.readOptions();
    state_.animationDelay.store(static_cast<uint32_t>(std::max(options_.speed, 0)));
}

void DisplayRun::clearFrame() {
    painter_.SelectClipRgn(nullptr);
    painter_.PatBlt(0, 0, frame_.width(), frame_.height(), gfx::Rop::Blackness);
}

void DisplayRun::freeModulesForClose() {
    store_.modules().forEach([&](ModuleContext& m) {
        char text[kPathSize];
        std::snprintf(text, sizeof text, "%.*s%.*s", static_cast<int>(breadcrumb::closingPrefix.size()),
                      breadcrumb::closingPrefix.data(), static_cast<int>(m.nameText().size()), m.nameText().data());
        state_.setActivity(text);
        m.ops.free(m);
    });
}

void DisplayRun::end() {
    freeModulesForClose();
    if (virtual_) {
        virtual_->paletteActive = false;
    } else if (paletteThread_.joinable()) {
        // The palette thread ends within one step delay of displayRunning clearing.
        state_.displayRunning.store(0);
        paletteThread_.join();
    }
    state_.displayRunning.store(0);
    if (palette_) {
        store_.modules().environment.palette = nullptr;
        DestroyPaletteEngine(palette_);
    }
    if (state_.videoModeChanged.exchange(0)) host_.leaveSaverMode();
    if (state_.companionLaunched.load() && block_.valid()) block_.setCompanionExitRequest(1);
}

} // namespace lumio

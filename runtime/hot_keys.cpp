/*
 * Turns key presses, releases and mouse movements into shared state for other code to pick up:
 * flags and counters in RunState, action bits, and values in the shared block. Delete is the
 * exception, as it stops the run and then acts on the window within the call. A key with no case
 * here, or enough mouse movement, sets userInputSeen instead, which asks for the saver to end.
 */
#include "runtime/hot_keys.h"

#include <algorithm>

#include "framework/controls.h"
#include "runtime/display_run.h"
#include "runtime/services.h"

namespace lumio {

namespace {

constexpr int32_t kStepLevelMin = 1, kStepLevelMax = 20;
constexpr uint32_t kBurstMs = 2000;
constexpr uint32_t kSettleMs = 8000;
constexpr uint32_t kEarlyBurstLimit = 32, kLateBurstLimit = 4;

void beepFor(KeyContext& ctx) { errorBeep(ctx.beep ? *ctx.beep : processBeep()); }

// The bits are OR-ed in, so requests from different keys wait side by side, while one key pressed
// twice before they are taken counts once.
void request(KeyContext& ctx, uint32_t action) { ctx.state.pendingActions.fetch_or(action); }

void deleteKey(KeyContext& ctx) {
    beepFor(ctx);
    if (ctx.run && ctx.run->displayThreadActive()) {
        ctx.state.displayRunning.store(0);
        ctx.run->stopDisplayThread();
        // Blanking comes after the stop, since a frame presented later would cover the black.
        if (ctx.window) ctx.window->blankOverScreen();
    } else if (ctx.window) {
        ctx.window->invalidateForRestart();
    }
}

} // namespace

bool handleKeyDown(KeyContext& ctx, Key key, bool leftShiftDown) {
    RunState& s = ctx.state;
    SharedBlock& b = ctx.block;
    if (key >= Key::Digit0 && key <= Key::Digit9) {
        // The digit is the distance from Digit0, so these ten keys must stay consecutive in Key.
        if (b.valid()) b.setDigitKey(static_cast<uint16_t>(static_cast<int32_t>(key) - static_cast<int32_t>(Key::Digit0)));
        return true;
    }
    switch (key) {
    case Key::Tab: request(ctx, run_action::toggleRandom); return true;
    case Key::Shift: setRangePreview(leftShiftDown ? 2 : 1); return true;
    case Key::Escape: toggleFlag(s.frameRateShown); beepFor(ctx); return true;
    case Key::Left: if (b.valid()) b.setLeftRightCounter(b.leftRightCounter() - 1); return true;
    case Key::Right: if (b.valid()) b.setLeftRightCounter(b.leftRightCounter() + 1); return true;
    case Key::Down: if (b.valid()) b.setUpDownCounter(b.upDownCounter() - 1); return true;
    case Key::Up: if (b.valid()) b.setUpDownCounter(b.upDownCounter() + 1); return true;
    case Key::Delete: deleteKey(ctx); return true;
    case Key::I: toggleFlag(s.trackInfoSticky); beepFor(ctx); return true;
    case Key::S: s.captureHeld.store(1); return true;
    case Key::T: toggleFlag(s.nameShown); beepFor(ctx); return true;
    case Key::W: s.wallpaperRequested.store(1); return true;
    case Key::Add: s.animationDelay.fetch_add(1); return true;
    case Key::Subtract: {
        uint32_t d = s.animationDelay.load();
        // A plain decrement at 0 would wrap to a huge delay. A failed exchange reloads d, so zero
        // is tested again on the current value.
        while (d > 0 && !s.animationDelay.compare_exchange_weak(d, d - 1)) {
        }
        return true;
    }
    case Key::F1: if (b.valid()) b.setSaveDisplayRequest(1); beepFor(ctx); return true;
    case Key::F2: if (b.valid()) b.setRestartModulesRequest(1); beepFor(ctx); return true;
    case Key::F3: request(ctx, run_action::livePalette); beepFor(ctx); return true;
    case Key::F4: request(ctx, run_action::newGeneration); beepFor(ctx); return true;
    case Key::F5:
        // Each flag flips on its own: with only the palette suspended, F5 leaves only the display
        // suspended.
        toggleFlag(s.paletteSuspended);
        toggleFlag(s.displaySuspended);
        beepFor(ctx);
        return true;
    case Key::F6: toggleFlag(s.displaySuspended); beepFor(ctx); return true;
    case Key::F7: toggleFlag(s.paletteSuspended); beepFor(ctx); return true;
    case Key::F8: request(ctx, run_action::reverseDirection); beepFor(ctx); return true;
    case Key::F9: toggleFlag(s.mouseIgnore); beepFor(ctx); return true;
    case Key::F11:
    case Key::F12:
        if (b.valid()) {
            const int32_t step = key == Key::F11 ? -1 : 1;
            b.setStepLevel(std::clamp(b.stepLevel() + step, kStepLevelMin, kStepLevelMax));
        }
        beepFor(ctx);
        return true;
    default:
        s.userInputSeen.store(1);
        return false;
    }
}

bool handleKeyUp(KeyContext& ctx, Key key) {
    if (key == Key::Shift) {
        setRangePreview(0);
        return true;
    }
    if (key == Key::S) {
        ctx.state.captureHeld.store(0);
        return true;
    }
    return false;
}

bool handleMouseMove(RunState& s, uint32_t now) {
    if (s.mouseIgnore.load()) return false;
    if (!s.videoModeChanged.load()) {
        s.userInputSeen.store(1);
        return true;
    }
    // A burst is a fixed window from its first movement, which is not counted. Unsigned
    // subtraction keeps the age right when the tick wraps.
    if (now - s.mouseBurstStart.load() >= kBurstMs) {
        s.mouseBurstStart.store(now);
        s.mouseBurstCount.store(0);
        return false;
    }
    const uint32_t before = s.mouseBurstCount.fetch_add(1);
    const uint32_t limit = now - s.creationTick.load() < kSettleMs ? kEarlyBurstLimit : kLateBurstLimit;
    // The second movement sees before = 0, so the 35th sees 33, the first value above 32; with the
    // later limit of 4, the 7th sees 5.
    if (before <= limit) return false;
    s.userInputSeen.store(1);
    return true;
}

} // namespace lumio

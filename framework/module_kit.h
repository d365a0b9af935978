#pragma once
// The module kit: what every module kind is built from, so that a kind's own
// file holds its controls, its state and its algorithms and nothing else.
// docs/MODULES.md walks through a kind, with Bezier as the example.
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string_view>

#include "framework/controls.h"
#include "framework/module.h"

namespace lumio {

// ---------------------------------------------------------------------------
// The common controls
// ---------------------------------------------------------------------------
// The slots a kind keeps them in. A kind's slot enum names them after these
// (kDuration = kDurationSlot), so its code and its tests use one set of names.
inline constexpr int kDurationSlot = 8;   // seconds until the module restarts itself
inline constexpr int kStrengthSlot = 9;   // draw calls per frame; the display loop reads it
inline constexpr int kXTilingSlot = 10;   // tile columns
inline constexpr int kYTilingSlot = 11;   // tile rows
inline constexpr int kTileTypeSlot = 12;  // which tiles show the picture, which are mirrored
inline constexpr int kClipTilesSlot = 13; // vector kinds: each tile's drawing clipped to its tile
inline constexpr int kSymmetrySlot = 14;  // rotated copies
inline constexpr int kSweepSlot = 15;     // the angle the copies spread over, in degrees
inline constexpr int kDrawStartSlot = 30; // the draw window: drawn while the gate level is
inline constexpr int kDrawStopSlot = 31;  //   between these two (or outside, when start > stop)

// "DurationMod" finds every "Duration" by its name.
inline constexpr std::string_view kDurationName = "Duration";

// Their rows in the usual form: registry slot = control slot ("Clip Tiles",
// "Sweep", the centres and the draw window live in the settings files only),
// default range = absolute limits, source "Set", sense 10. A kind whose
// control differs says how with ControlDef's with... modifiers, for example
// symmetryRow().withRegistrySlot(1).withLimits(1, 32).withValue(10).
constexpr ControlDef strengthRow() {
    return {kStrengthSlot, kStrengthSlot, "Strength", -10, 10, -10, 10, 1, kSourceSet, 10, 0};
}
constexpr ControlDef drawStartRow() { return {kDrawStartSlot, -1, "Draw Start", 0, 100, 0, 100, 0, kSourceSet, 10, 0}; }
constexpr ControlDef drawStopRow() { return {kDrawStopSlot, -1, "Draw Stop", 0, 100, 0, 100, 100, kSourceSet, 10, 0}; }
constexpr ControlDef durationRow() {
    return {kDurationSlot, kDurationSlot, kDurationName, 1, 1000, 1, 1000, 30, kSourceSet, 10, 0};
}
constexpr ControlDef xTilingRow() { return {kXTilingSlot, kXTilingSlot, "X Tiling", 1, 20, 1, 20, 1, kSourceSet, 10, 1}; }
constexpr ControlDef yTilingRow() { return {kYTilingSlot, kYTilingSlot, "Y Tiling", 1, 20, 1, 20, 1, kSourceSet, 10, 1}; }
constexpr ControlDef tileTypeRow() { return {kTileTypeSlot, kTileTypeSlot, "Tile Type", 0, 5, 0, 5, 0, kSourceSet, 10, 0}; }
constexpr ControlDef clipTilesRow() { return {kClipTilesSlot, -1, "Clip Tiles", 0, 1, 0, 1, 0, kSourceSet, 10, 0}; }
constexpr ControlDef symmetryRow() { return {kSymmetrySlot, kSymmetrySlot, "Symmetry", 1, 20, 1, 20, 1, kSourceSet, 10, 1}; }
constexpr ControlDef sweepRow() { return {kSweepSlot, -1, "Sweep", 1, 360, 1, 360, 360, kSourceSet, 10, 1}; }
// The symmetry centre in percent of the frame width and height; the kinds
// that have one keep it in slots of their own choosing (withSlot).
constexpr ControlDef xCenterRow() { return {0, -1, "X Center", 0, 100, 0, 100, 50, kSourceSet, 10, 1}; }
constexpr ControlDef yCenterRow() { return {0, -1, "Y Center", 0, 100, 0, 100, 50, kSourceSet, 10, 1}; }

// ---------------------------------------------------------------------------
// The private state
// ---------------------------------------------------------------------------
// The module's state as its kind's type: none between free and allocate, or
// when the module holds a state of another type.
template <typename State>
State* stateOf(ModuleContext& ctx) {
    return dynamic_cast<State*>(ctx.state.get());
}

// A new zero-filled state in place of any old one. Without memory the module
// is left with no state at all, so the kit's start, draw and free below do
// nothing for it.
template <typename State>
State* allocateState(ModuleContext& ctx) {
    ctx.state.reset();
    State* s = new (std::nothrow) State{};
    ctx.state.reset(s);
    return s;
}

// A zero-filled block that a state owns (a ring, a table); false without memory.
template <typename Block>
bool allocateBlock(std::unique_ptr<Block>& block) {
    block.reset(new (std::nothrow) Block{});
    return block != nullptr;
}

// ---------------------------------------------------------------------------
// What start and draw share
// ---------------------------------------------------------------------------
// The controls at the start of a run: every "Random" control drawn anew, then
// every moving source evaluated once into its control's value.
void startControls(ModuleContext& ctx);

// A control's value at the start of a run, kept inside its absolute limits.
int32_t startValue(const ModuleContext& ctx, int slot);

// Once per draw call for a modulatable control: when its source is live
// (isLiveSource), `value` takes a new evaluation, kept inside the control's
// limits; the control's own value stays as it was at start. Otherwise
// `value` is left alone.
void readLiveControl(ModuleContext& ctx, int slot, int32_t& value);
// The same for a control a kind takes as a real number (a brush's size): the
// evaluation itself, not truncated, kept inside the control's limits.
// Answers whether the source was live (and `value` read).
bool readLiveControlReal(ModuleContext& ctx, int slot, float& value);

// "Duration": the module's setting in milliseconds; the tick at which a module
// started now is due to restart; and whether that tick has passed.
uint32_t durationMs(const ModuleContext& ctx);
uint32_t durationDeadline(const ModuleContext& ctx);
bool durationOver(const ModuleContext& ctx, uint32_t deadline);

// A restart from inside draw: the module's own start operation again, just as
// the framework calls it (controls drawn and evaluated anew, then the kind's start).
inline void restartModule(ModuleContext& ctx) { ctx.ops.start(ctx); }

// A trail erased figure by figure (at a restart, at the free): `eraseOne`
// again while `more` says a figure is left, the display runs and the frame's
// drawing budget allows. It stops before a figure that would not fit in what
// is left of the budget, judged by the largest figure met so far (at first
// `figureWork`, the kind's own measure of one, or 0), so none is left half
// erased and the next draws can go on; with `atLeastOne` the first figure is
// erased whatever the budget says, so a call given to erasing always gets
// on. Answers whether all are gone.
bool eraseWholeFigures(ModuleContext& ctx, int64_t figureWork, bool atLeastOne, const std::function<bool()>& more,
                       const std::function<void()>& eraseOne);

// The trail of a kind that records each call's parameters in a history ring
// and erases by replaying them `*length` calls later; a length of `endless`
// or more is never erased. The state keeps `trailFill`, `historyWrite`,
// `historyErase` and `restartPending`; `eraseStep` replays the oldest call
// in black and moves `historyErase` on.
template <typename State, void (*eraseStep)(ModuleContext&, State&), int32_t State::*length, int32_t endless>
struct ReplayTrail {
    // At start: an empty trail whose ring positions both begin at its length
    // (at 0 for an endless one), no restart pending.
    static void begin(State& s) {
        s.trailFill = 0;
        s.historyWrite = s.historyErase = s.*length < endless ? s.*length : 0;
        s.restartPending = false;
    }
    // At the head of a draw: true when the call goes to a pending restart's
    // erasing instead.
    static bool restarting(ModuleContext& ctx, State& s) {
        if (!s.restartPending) return false;
        restartWhenErased(ctx, s);
        return true;
    }
    // After a call's drawing: while the trail fills the call is counted,
    // then the oldest call is erased.
    static void afterDrawing(ModuleContext& ctx, State& s) {
        if (s.*length >= endless || s.trailFill < s.*length)
            ++s.trailFill;
        else
            eraseStep(ctx, s);
    }
    // Erases what is left, whole calls within the frame's budget (with
    // `atLeastOne`, one call's figure whatever the budget says, so a call
    // given to erasing gets on); answers whether it is all gone.
    static bool flush(ModuleContext& ctx, State& s, bool atLeastOne) {
        if (s.*length >= endless) return true;
        return eraseWholeFigures(
            ctx, 0, atLeastOne, [&s] { return s.historyErase != s.historyWrite; },
            [&ctx, &s] { eraseStep(ctx, s); });
    }
    // The restart once the trail is gone: at once, unless its erasing has to
    // wait for the next frames' budgets (a display that has ended restarts
    // as it is). While `restartPending` holds, a draw only calls this again.
    static void restartWhenErased(ModuleContext& ctx, State& s) {
        s.restartPending = !flush(ctx, s, s.restartPending) && ctx.running();
        if (!s.restartPending) restartModule(ctx);
    }
    // At the free: what the display's end leaves of the trail.
    static void eraseAtFree(ModuleContext& ctx, State& s) { flush(ctx, s, true); }
};

// The draw window, asked once at the start of every draw call (drawWith does):
// drawWindowOpen with "Draw Start" and "Draw Stop", which moves the gate
// phase every module shares. Then `draw` answers kDrawWindowClosed.
bool drawWindowClosed(ModuleContext& ctx);

// ---------------------------------------------------------------------------
// The operations, assembled from the kind's own pieces
// ---------------------------------------------------------------------------
namespace kit_detail {
template <const auto& table>
int32_t defineTable(ModuleContext& ctx) {
    return defineControlTable(ctx, table);
}
template <typename State, bool (*allocateBlocks)(State&)>
int32_t allocateThen(ModuleContext& ctx) {
    State* s = allocateState<State>(ctx);
    if constexpr (allocateBlocks != nullptr) {
        if (s && !allocateBlocks(*s)) ctx.state.reset();
    }
    return 0;
}
template <typename State, void (*startState)(ModuleContext&, State&)>
int32_t startThen(ModuleContext& ctx) {
    State* s = stateOf<State>(ctx);
    if (!s) return 0;
    startControls(ctx);
    startState(ctx, *s);
    return 0;
}
template <typename State, int32_t (*drawStep)(ModuleContext&, State&)>
int32_t gatedDraw(ModuleContext& ctx) {
    if (drawWindowClosed(ctx)) return kDrawWindowClosed;
    State* s = stateOf<State>(ctx);
    return s ? drawStep(ctx, *s) : 0;
}
template <typename State, void (*cleanUp)(ModuleContext&, State&)>
int32_t cleanUpThenFree(ModuleContext& ctx) {
    if (State* s = stateOf<State>(ctx)) cleanUp(ctx, *s);
    ctx.state.reset();
    return 0;
}
} // namespace kit_detail

// defineControls: defineControl for every row of the kind's table, in order.
template <const auto& table>
inline constexpr DefineControlsOperation defineControlsFrom{&kit_detail::defineTable<table>};

// allocate: a zero-filled State, and with `allocateBlocks` the blocks it owns;
// when any of them cannot be had, no state at all. Answers 0.
template <typename State, bool (*allocateBlocks)(State&) = nullptr>
inline constexpr AllocateOperation allocateWith{&kit_detail::allocateThen<State, allocateBlocks>};

// start: nothing without a state; otherwise startControls, then the kind's
// own start with its state. Answers 0.
template <typename State, void (*startState)(ModuleContext&, State&)>
inline constexpr StartOperation startWith{&kit_detail::startThen<State, startState>};

// draw: the draw window first (kDrawWindowClosed when it is closed), then 0
// without a state, else the kind's step with its state, which answers.
template <typename State, int32_t (*drawStep)(ModuleContext&, State&)>
inline constexpr DrawOperation drawWith{&kit_detail::gatedDraw<State, drawStep>};

// free: the kind's clean-up with its state when it has one, then the state
// released. Answers 0.
template <typename State, void (*cleanUp)(ModuleContext&, State&)>
inline constexpr FreeOperation freeWith{&kit_detail::cleanUpThenFree<State, cleanUp>};
// free for a kind with nothing to clean up: the state released.
inline constexpr FreeOperation kFreeState{&freeModuleState};

} // namespace lumio

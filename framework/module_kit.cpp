/*
 * Sets up a module's controls at a start, re-reads live ones during draws, times the restart and
 * erases trails within the frame's budget. startControls has to run before startValue and the
 * duration functions, which read the values it leaves in the slots. Live readings go to the
 * caller's variable and leave the slot's value alone.
 */
#include "framework/module_kit.h"

#include <algorithm>

#include "base/numeric.h"
#include "base/ticks.h"
#include "gfx/painter.h"

namespace lumio {

void startControls(ModuleContext& ctx) {
    randomizeControls(ctx);
    modulateControls(ctx);
}

int32_t startValue(const ModuleContext& ctx, int slot) {
    const ControlSlot& c = ctx.control(slot);
    return withinLimits(c, c.value);
}

void readLiveControl(ModuleContext& ctx, int slot, int32_t& value) {
    ControlSlot& c = ctx.control(slot);
    if (!isLiveSource(c.source)) return;
    value = withinLimits(c, ftol(evaluateSource(c.source, c.oscPhase, c.sense, c.rangeLo, c.rangeHi)));
}

bool readLiveControlReal(ModuleContext& ctx, int slot, float& value) {
    ControlSlot& c = ctx.control(slot);
    if (!isLiveSource(c.source)) return false;
    const float v = evaluateSource(c.source, c.oscPhase, c.sense, c.rangeLo, c.rangeHi);
    // Limits in reverse order collapse to absMin: with absMin 5 and absMax 3, hi becomes 5 and the
    // reading is 5 whatever the source gives.
    const auto lo = static_cast<float>(c.absMin), hi = static_cast<float>(std::max(c.absMin, c.absMax));
    value = v >= lo ? std::min(v, hi) : lo; // a value that is no number reads as the lower limit
    return true;
}

uint32_t durationMs(const ModuleContext& ctx) { return durationMs(ctx.control(kDurationSlot).value); }

uint32_t durationDeadline(const ModuleContext& ctx) { return ctx.ticks() + durationMs(ctx); }

bool durationOver(const ModuleContext& ctx, uint32_t deadline) { return tickAfter(ctx.ticks(), deadline); }

bool eraseWholeFigures(ModuleContext& ctx, int64_t figureWork, bool atLeastOne, const std::function<bool()>& more,
                       const std::function<void()>& eraseOne) {
    int64_t largest = figureWork;
    for (bool first = true; more() && ctx.keepDrawing(); first = false) {
        const int64_t before = ctx.dc ? ctx.dc->workDone() : 0;
        // With figureWork 20 and a first figure that cost 50, a remaining budget of 40 stops the
        // loop here. Without a painter there is no budget to check.
        if (ctx.dc && !(first && atLeastOne) && ctx.dc->workRemaining() < largest) break;
        eraseOne();
        largest = std::max(largest, (ctx.dc ? ctx.dc->workDone() : 0) - before);
    }
    // Asked again because the loop also ends on a spent budget or a stopped display, with figures
    // still left.
    return !more();
}

bool drawWindowClosed(ModuleContext& ctx) {
    return !drawWindowOpen(ctx.control(kDrawStartSlot).value, ctx.control(kDrawStopSlot).value);
}

} // namespace lumio

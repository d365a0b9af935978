#include "framework/module_kit.h"

#include "base/numeric.h"
#include "base/ticks.h"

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

uint32_t durationMs(const ModuleContext& ctx) { return durationMs(ctx.control(kDurationSlot).value); }

uint32_t durationDeadline(const ModuleContext& ctx) { return ctx.ticks() + durationMs(ctx); }

bool durationOver(const ModuleContext& ctx, uint32_t deadline) { return tickAfter(ctx.ticks(), deadline); }

bool drawWindowClosed(ModuleContext& ctx) {
    return !drawWindowOpen(ctx.control(kDrawStartSlot).value, ctx.control(kDrawStopSlot).value);
}

} // namespace lumio

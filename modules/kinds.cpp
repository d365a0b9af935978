#include "modules/kinds.h"

#include <array>

namespace lumio {

const ModuleOperations* builtInOperations(int32_t kind) {
    static const std::array<const ModuleOperations*, kKindCount> table = {
        &kBezierOperations, &kCyclicOperations,   &kPatternOperations, &kPlasmaOperations,
        &kPolygonOperations, &kSphereOperations,  &kStainOperations,   &kStarOperations,
        &kVortexOperations, &kRayOperations,      &kWhipOperations,    &kFlowOperations,
        &kLineOperations,   &kSquiggleOperations, &kWaveOperations,    &kWanderOperations,
        &kCubeOperations,   &kWipeOperations,     &kEffectOperations,  &kBitmapOperations,
        nullptr /* PlugIn: from its library */, nullptr /* Sequencer: never drawn */, &kRandomOperations};
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return table[static_cast<std::size_t>(kind)];
}

int32_t stagingAllocate(ModuleContext& ctx) {
    ctx.state = std::make_unique<ModuleState>();
    return 0;
}

int32_t stagingStart(ModuleContext& ctx) {
    randomizeControls(ctx);
    modulateControls(ctx);
    return 0;
}

int32_t stagingDraw(ModuleContext&) { return 0; }

} // namespace lumio

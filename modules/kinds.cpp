/*
 * Turns a module's kind number into a pointer to that kind's operation table through one fixed
 * lookup array.
 */
#include "modules/kinds.h"

#include <array>

namespace lumio {

// An entry's position is its kind number, so reordering changes what a kind runs: 0 gives
// kBezierOperations, 20 the PlugIn null, 22 kRandomOperations.
const ModuleOperations* builtInOperations(int32_t kind) {
    static const std::array<const ModuleOperations*, kKindCount> table = {
        &kBezierOperations, &kCyclicOperations,   &kPatternOperations, &kPlasmaOperations,
        &kPolygonOperations, &kSphereOperations,  &kStainOperations,   &kStarOperations,
        &kVortexOperations, &kRayOperations,      &kWhipOperations,    &kFlowOperations,
        &kLineOperations,   &kSquiggleOperations, &kWaveOperations,    &kWanderOperations,
        &kCubeOperations,   &kWipeOperations,     &kEffectOperations,  &kBitmapOperations,
        nullptr /* PlugIn: from its library */, nullptr /* Sequencer: never drawn */, &kRandomOperations};
    // Must precede the cast below, which would turn -1 into a huge index; null therefore means
    // either an out-of-range kind or one without a built-in table.
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return table[static_cast<std::size_t>(kind)];
}

} // namespace lumio

#pragma once
// The operation tables of the built-in module kinds, one source file per kind
// (modules/vector/, modules/raster/, random.cpp).
#include "framework/controls.h"
#include "framework/module.h"
#include "framework/module_kit.h"

namespace lumio {

extern const ModuleOperations kBezierOperations;
extern const ModuleOperations kCyclicOperations;
extern const ModuleOperations kPatternOperations;
extern const ModuleOperations kPlasmaOperations;
extern const ModuleOperations kPolygonOperations;
extern const ModuleOperations kSphereOperations;
extern const ModuleOperations kStainOperations;
extern const ModuleOperations kStarOperations;
extern const ModuleOperations kVortexOperations;
extern const ModuleOperations kRayOperations;
extern const ModuleOperations kWhipOperations;
extern const ModuleOperations kFlowOperations;
extern const ModuleOperations kLineOperations;
extern const ModuleOperations kSquiggleOperations;
extern const ModuleOperations kWaveOperations;
extern const ModuleOperations kWanderOperations;
extern const ModuleOperations kCubeOperations;
extern const ModuleOperations kWipeOperations;
extern const ModuleOperations kEffectOperations;
extern const ModuleOperations kBitmapOperations;
extern const ModuleOperations kRandomOperations;

// PlugIn (kind 20) gets its operations from its library. These are the two
// pieces of its controls the host owns: the common "Strength" every plug-in
// shares (slot 9), and the plug-in's own definer, which refuses slot 9 and
// slots 32 and above and stores each control under its own slot number.
void definePluginStrength(ModuleContext& ctx);
int32_t pluginDefineControl(ModuleContext& ctx, int32_t slot, std::string_view name, int32_t absMin, int32_t absMax,
                            int32_t rangeLo, int32_t rangeHi, int32_t value, int32_t source, int32_t sense,
                            int32_t modulatable);

} // namespace lumio

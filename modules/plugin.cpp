// PlugIn: a module whose operations come from a library in the plug-in
// folder. The library defines its own controls through the host's definer;
// the host adds the one control every plug-in shares.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The common "Strength" (the display loop calls the plug-in's draw this many
// times per frame); unlike the built-in kinds', every source may drive it.
constexpr ControlDef kControls[] = {
    strengthRow().withModulatable(1),
};

} // namespace

void definePluginStrength(ModuleContext& ctx) { defineControlTable(ctx, kControls); }

int32_t pluginDefineControl(ModuleContext& ctx, int32_t slot, std::string_view name, int32_t absMin, int32_t absMax,
                            int32_t rangeLo, int32_t rangeHi, int32_t value, int32_t source, int32_t sense,
                            int32_t modulatable) {
    // The host's "Strength" slot is refused; so are negative slots and those past the table.
    if (slot == kStrengthSlot || slot < 0 || slot >= kControlSlots) return 0;
    return defineControl(ctx, slot, slot, name, absMin, absMax, rangeLo, rangeHi, value, source, sense, modulatable);
}

} // namespace lumio

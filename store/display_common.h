#pragma once
// Pieces the display loaders and writers share (store/ only).
#include <string_view>

#include "store/display.h"

namespace lumio::display_detail {

void beep();
PluginLoader pluginLoader();
// Marks the display as loading: its name, also for the on-screen title.
void setDisplayName(Display& display, std::string_view name);
// After a load: the kind flags from the lists, values back inside their
// limits, sound sources that cannot be served turned into oscillators.
void finishLoad(Display& display);
// Palette values outside the limits go back to their defaults, range ends to
// the limits; an effect outside 0..6 becomes Ramp.
void clampPalette(PaletteEngine& engine);

} // namespace lumio::display_detail

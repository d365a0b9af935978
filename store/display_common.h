#pragma once
// Pieces the display loaders and writers share (store/ only).
#include <string_view>

#include "store/display.h"

namespace lumio::display_detail {

void beep();
void report(std::string_view message);
// Reports that a display held more of `what` than the limit and was cut.
void reportLimit(const Display& display, std::string_view what, std::size_t limit);
PluginLoader pluginLoader();
// Marks the display as loading: its name, also for the on-screen title.
void setDisplayName(Display& display, std::string_view name);
// After a load: the kind flags from the lists, values back inside their
// limits, sound sources that cannot be served turned into oscillators.
void finishLoad(Display& display);
// Palette values, senses and sources outside their limits go back to their
// defaults, range ends to the limits; an effect outside 0..6 becomes Ramp.
void clampPalette(PaletteEngine& engine);

} // namespace lumio::display_detail

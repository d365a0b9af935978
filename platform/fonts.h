#pragma once

namespace lumio {

// Registers the system's Arial-metric face as "Arial" with the drawing layer's
// text (gfx/font.h): Liberation Sans on Linux, the Fonts folder's arial.ttf on
// Windows; the environment variable LUMIO_FONT_FILE names another face on
// either. Call once at start; false when no face was found (text then draws
// nothing and measures 0).
bool registerSystemFonts();

} // namespace lumio

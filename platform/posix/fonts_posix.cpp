#include <cstdlib>
#include <string>

#include "gfx/font.h"
#include "platform/fonts.h"

namespace lumio {

bool registerSystemFonts() {
    // LUMIO_FONT_FILE lets a machine without fonts-liberation point at any Arial-metric face.
    if (const char* file = std::getenv("LUMIO_FONT_FILE"); file && gfx::registerFontFile("Arial", file)) return true;
    for (const char* path : {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"})
        if (gfx::registerFontFile("Arial", path)) return true;
    return false;
}

} // namespace lumio

#include <windows.h>

#include <string>

#include "gfx/font.h"
#include "platform/fonts.h"

namespace lumio {

bool registerSystemFonts() {
    char dir[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    return gfx::registerFontFile("Arial", std::string(dir) + "\\Fonts\\arial.ttf");
}

} // namespace lumio

#include <windows.h>

#include <string>

#include "gfx/font.h"
#include "platform/fonts.h"

namespace lumio {

bool registerSystemFonts() {
    // LUMIO_FONT_FILE names another Arial-metric face (a system without Arial, Wine).
    char file[MAX_PATH] = {};
    const DWORD len = GetEnvironmentVariableA("LUMIO_FONT_FILE", file, MAX_PATH);
    if (len > 0 && len < MAX_PATH && gfx::registerFontFile("Arial", file)) return true;
    char dir[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    return gfx::registerFontFile("Arial", std::string(dir) + "\\Fonts\\arial.ttf");
}

} // namespace lumio

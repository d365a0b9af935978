#pragma once
// Textures for GDI: a bitmap resource as top-down blue-green-red pixels, and
// such pixels put on a device context; the screen's depth, which decides
// whether textures are drawn at all.
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace lumio::scr {

// Bits per pixel of the screen.
inline int screenBitsPerPixel() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
}

// The 24-bit bitmap resource `name`; empty (width and height 0) when the
// module has none.
void loadTexture(HINSTANCE instance, const char* name, std::vector<uint8_t>& pixels, int& width, int& height);

// Draws width x height top-down blue-green-red pixels at (x, y).
void drawBgr(HDC dc, int x, int y, int width, int height, std::span<const uint8_t> pixels);

} // namespace lumio::scr

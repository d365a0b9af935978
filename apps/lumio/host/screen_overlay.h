#pragma once
// A picture of our own put over the frame as it is shown (the on-screen
// boxes), on the window surface and on the OpenGL path alike.
#include <cstdint>
#include <span>

#include "gfx/geometry.h"

namespace lumio {

// 32-bit XRGB rows of `width` pixels, at `origin` in frame pixels.
struct ScreenOverlay {
    gfx::Point origin;
    int width = 0, height = 0;
    const uint32_t* pixels = nullptr;
};

// Copies the parts of the overlays inside a width x height picture of 32-bit
// rows over it.
void putOverlays(std::span<const ScreenOverlay> overlays, uint32_t* pixels, int pitchBytes, int width, int height);

} // namespace lumio

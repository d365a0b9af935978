#pragma once
// An output that shows the 8-bit frame through its colours on the screen's
// side, so a palette step uploads only the colours: OpenGL (a texture looked
// up by a shader) or an 8-bit PseudoColor visual (a colormap of our own).
// Main thread only.
#include <cstdint>
#include <span>

#include "apps/lumio/host/screen_overlay.h"
#include "gfx/colour.h"

namespace lumio {

class IndexedOutput {
public:
    virtual ~IndexedOutput() = default;
    // A frame of this size (kept while the size stays).
    virtual bool resize(int width, int height) = 0;
    // `stride` bytes per row, top row first.
    virtual void uploadFrame(const uint8_t* pixels, int stride) = 0;
    virtual void uploadColours(const gfx::ColourTable& colours) = 0;
    // The pictures every draw puts over the frame (the on-screen boxes),
    // taken now: the span's pixels need not outlive the call.
    virtual void setOverlays(std::span<const ScreenOverlay> overlays) = 0;
    // Shows what was uploaded.
    virtual void draw() = 0;
    // Shows black (before the first frame).
    virtual void clear() = 0;
    // The drawable's size in pixels; 0 x 0 when the window's own size holds.
    virtual void drawableSize(int& width, int& height) const = 0;
    // Whether the picture must be put again (part of it was exposed and
    // nobody else says so).
    virtual bool exposed() { return false; }
};

} // namespace lumio

#pragma once
// The saver's frame as a DIB section: the 8-bit pixels the Painter draws
// into are the bits of a system bitmap, held by a memory DC, so plug-ins
// draw on the same frame with GDI's own calls. Its colour table gives every
// value a colour of its own (frameDibColour) and the DC's logical palette
// holds the colour of value 10 + i as entry i, so a PALETTEINDEX(i) pen or
// brush lands exactly on value 10 + i, the value our palette animates.
#include <windows.h>

#include "gfx/surface.h"

namespace lumio::win32 {

class DibFrame {
public:
    // A frame of that size, registered as the system DC of its pixels for
    // its whole life. Should the system refuse the bitmap, the frame is an
    // ordinary surface without a DC.
    DibFrame(int width, int height);
    ~DibFrame();
    DibFrame(const DibFrame&) = delete;
    DibFrame& operator=(const DibFrame&) = delete;

    gfx::Surface& surface() { return surface_; }
    HDC dc() const { return dc_; }

private:
    gfx::Surface surface_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HPALETTE palette_ = nullptr;
    HPALETTE oldPalette_ = nullptr;
};

} // namespace lumio::win32

#pragma once
// Shows an 8-bit frame on a device context through a 256-entry colour table
// (SetDIBitsToDevice), so the picture is exact on any display depth.
#include <windows.h>

#include <cstdint>
#include <span>

#include "gfx/colour.h"

namespace lumio::win32 {

class DibPresenter {
public:
    DibPresenter();
    // pixels: height rows of pitch bytes, top row first; pitch a multiple of 4
    // and at least width. Answers false when nothing could be shown.
    bool present(HDC dc, int x, int y, int width, int height, std::span<const uint8_t> pixels, int pitch,
                 const gfx::ColourTable& colours);

private:
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info_{};
};

} // namespace lumio::win32

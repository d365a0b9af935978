#pragma once
// Shows an 8-bit frame on a device context through a 256-entry colour table.
// The frame is expanded into a 32-bit DIB section of our own with the
// presentation kernel chosen for its size, then copied with BitBlt: the GDI
// of the system (or of Wine) then only copies, where an 8-bit DIB would have
// it convert every pixel through the colour table itself.
#include <windows.h>

#include <cstdint>
#include <span>

#include "gfx/colour.h"
#include "gfx/present.h"

namespace lumio::win32 {

class DibPresenter {
public:
    DibPresenter() = default;
    ~DibPresenter();
    DibPresenter(const DibPresenter&) = delete;
    DibPresenter& operator=(const DibPresenter&) = delete;

    // pixels: height rows of pitch bytes, top row first; pitch a multiple of 4
    // and at least width. Answers false when nothing could be shown.
    bool present(HDC dc, int x, int y, int width, int height, std::span<const uint8_t> pixels, int pitch,
                 const gfx::ColourTable& colours);

private:
    bool ensure(HDC dc, int width, int height);
    void release();
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    gfx::PresentMethod method_;
};

} // namespace lumio::win32

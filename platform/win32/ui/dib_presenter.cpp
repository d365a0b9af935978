/*
 * Converts 8-bit frames to 32-bit pixels in a bitmap kept between calls, then copies that to the
 * target DC. present checks its arguments, has ensure supply a bitmap of the right size, expands
 * into bits_ and blits from memory_. ensure rebuilds through release when the size changes, so
 * successive frames of one size share a bitmap.
 */
#include "platform/win32/ui/dib_presenter.h"

namespace lumio::win32 {

DibPresenter::~DibPresenter() { release(); }

// Copes with a half-built state, since ensure calls it after a failure. Clearing bits_ is what
// makes the next ensure build afresh.
void DibPresenter::release() {
    if (memory_) {
        if (previous_) SelectObject(memory_, previous_);
        DeleteDC(memory_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    memory_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool DibPresenter::ensure(HDC dc, int width, int height) {
    if (bits_ && width == width_ && height == height_) return true;
    release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows, as the frame's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    memory_ = bitmap_ ? CreateCompatibleDC(dc) : nullptr;
    if (!bitmap_ || !bits || !memory_) {
        release();
        return false;
    }
    previous_ = SelectObject(memory_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    // The expansion method depends on the size alone, so it is chosen once per bitmap and not for
    // each frame.
    method_ = gfx::presentMethodFor(width, height);
    return true;
}

bool DibPresenter::present(HDC dc, int x, int y, int width, int height, std::span<const uint8_t> pixels, int pitch,
                           const gfx::ColourTable& colours) {
    if (width <= 0 || height <= 0 || pitch < width || pitch % 4 != 0) return false;
    // Multiplied as size_t, so a large frame does not overflow int. Pitch 640 and height 480 need
    // at least 307200 bytes.
    if (pixels.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)) return false;
    if (!ensure(dc, width, height)) return false;
    // 0x00RRGGBB is a 32-bit DIB's pixel (blue first) on little-endian Windows.
    // GDI may still be reading the section from the last copy: flush first.
    GdiFlush();
    gfx::expandFrame(pixels.data(), pitch, bits_, ptrdiff_t(width) * 4, width, height, colours, method_);
    return BitBlt(dc, x, y, width, height, memory_, 0, 0, SRCCOPY) != 0;
}

} // namespace lumio::win32

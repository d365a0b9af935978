/*
 * Builds an 8-bit bitmap whose pixels are reachable both as a surface and through a memory DC, and
 * takes it apart again. The constructor makes the DC and the bitmap, wraps the bits in surface_,
 * then selects a palette and registers the DC under the pixels' address. The destructor undoes
 * this in reverse, with dc_ as the sign that there is anything to undo.
 */
#include "platform/win32/ui/dib_frame.h"

#include <vector>

#include "gfx/colour.h"
#include "platform/plugin_library.h"

namespace lumio::win32 {

namespace {

// GDI batches drawing calls; flushing makes them reach the bits before these are read directly.
void flushGdi() { GdiFlush(); }

} // namespace

DibFrame::DibFrame(int width, int height) {
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = -height; // top-down rows, as the surface has them
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biClrUsed = 256;
    for (int v = 0; v < 256; ++v) {
        const uint32_t c = frameDibColour(v);
        // RGBQUAD starts with blue: 0x00112233 becomes blue 0x33, green 0x22, red 0x11. The
        // logical palette below takes red first.
        info->bmiColors[v] = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
    }
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    if (dc_) bitmap_ = CreateDIBSection(dc_, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        // An ordinary surface of the same size takes over, and the null dc_ makes the destructor
        // skip its work.
        surface_ = gfx::Surface(width, height);
        return;
    }
    // GDI's rows of an 8-bit DIB are padded to 4 bytes, as the surface's are.
    surface_ = gfx::Surface::view(static_cast<uint8_t*>(bits), width, height, gfx::Surface::strideFor(width));
    oldBitmap_ = SelectObject(dc_, bitmap_);

    std::vector<uint8_t> paletteBytes(sizeof(LOGPALETTE) + gfx::kLogicalEntries * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(paletteBytes.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = gfx::kLogicalEntries;
    for (int i = 0; i < gfx::kLogicalEntries; ++i) {
        const uint32_t c = frameDibColour(gfx::kFirstLogicalValue + i);
        logical->palPalEntry[i] = {static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
    }
    palette_ = CreatePalette(logical);
    if (palette_) {
        oldPalette_ = SelectPalette(dc_, palette_, FALSE);
        RealizePalette(dc_);
    }
    registerSystemFrameDC(surface_.data(), {dc_, flushGdi});
}

DibFrame::~DibFrame() {
    if (!dc_) return;
    unregisterSystemFrameDC(surface_.data());
    if (palette_) {
        // A palette still selected into a DC must not be deleted, so the old one goes back first;
        // the bitmap below follows the same rule.
        SelectPalette(dc_, oldPalette_, FALSE);
        DeleteObject(palette_);
    }
    SelectObject(dc_, oldBitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

} // namespace lumio::win32

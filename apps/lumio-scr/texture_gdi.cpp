/*
 * Moves 24-bit pictures between GDI and plain byte vectors. In memory the rows run from the top
 * with no padding, width * 3 bytes each, so both functions convert between that layout and GDI's
 * padded rows.
 */
#include "apps/lumio-scr/texture_gdi.h"

#include <algorithm>

namespace lumio::scr {

void loadTexture(HINSTANCE instance, const char* name, std::vector<uint8_t>& pixels, int& width, int& height) {
    width = height = 0;
    pixels.clear();
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return;
    DIBSECTION dib{};
    // The size check proves that LoadImageA gave a DIB section, whose bits can be read directly.
    // Any other depth leaves the outputs empty, as a missing resource does.
    if (GetObjectA(bitmap, sizeof dib, &dib) == sizeof dib && dib.dsBm.bmBitsPixel == 24 && dib.dsBm.bmBits) {
        width = dib.dsBm.bmWidth;
        height = dib.dsBm.bmHeight;
        const auto* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (int y = 0; y < height; ++y) {
            // A DIB section's rows run from the bottom.
            const uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(dib.dsBm.bmWidthBytes);
            std::copy(row, row + width * 3, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width * 3);
        }
    }
    // Reached on success and on refusal alike; the pixels are copies, so they outlive the bitmap.
    DeleteObject(bitmap);
}

void drawBgr(HDC dc, int x, int y, int width, int height, std::span<const uint8_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return;
    // DIB rows are whole 32-bit words long.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // For width 5 a row has 15 pixel bytes and a stride of 16. The vector starts zeroed, so the
    // spare byte needs no writing.
    std::vector<uint8_t> rows(stride * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(r) * width * 3, width * 3,
                    rows.begin() + static_cast<std::ptrdiff_t>(stride) * r);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
}

} // namespace lumio::scr

#include "platform/win32/ui/dib_presenter.h"

#include <cstring>

namespace lumio::win32 {

DibPresenter::DibPresenter() {
    info_.header.biSize = sizeof(BITMAPINFOHEADER);
    info_.header.biPlanes = 1;
    info_.header.biBitCount = 8;
    info_.header.biCompression = BI_RGB;
    info_.header.biClrUsed = 256;
}

bool DibPresenter::present(HDC dc, int x, int y, int width, int height, std::span<const uint8_t> pixels, int pitch,
                           const gfx::ColourTable& colours) {
    if (width <= 0 || height <= 0 || pitch < width || pitch % 4 != 0) return false;
    if (pixels.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)) return false;
    static_assert(sizeof(RGBQUAD) == sizeof(uint32_t));
    // 0x00RRGGBB is RGBQUAD's byte order (blue first) on little-endian Windows.
    std::memcpy(info_.colours, colours.data(), sizeof info_.colours);
    info_.header.biWidth = pitch;
    info_.header.biHeight = -height; // top-down rows
    const int lines = SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                                        static_cast<UINT>(height), pixels.data(),
                                        reinterpret_cast<const BITMAPINFO*>(&info_), DIB_RGB_COLORS);
    return lines > 0;
}

} // namespace lumio::win32

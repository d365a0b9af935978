// How GDI resolves palette indices past the end of a 236-entry logical
// palette, in a memory DC over an 8-bit DIB section whose colour table holds
// 256 distinct colours laid out like the frame (entry i at value 10 + i):
// PALETTEINDEX(i) brushes and DIB_PAL_COLORS rows. Each case prints
// "name index=<i> gdi=<value> ours=<value> ok|DIFF"; the exit code counts differences.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/painter.h"

namespace {

RGBQUAD tableColour(int v) {
    RGBQUAD q{};
    q.rgbRed = BYTE(v);
    q.rgbGreen = BYTE(v ^ 0x55);
    q.rgbBlue = 128;
    return q;
}

struct Dib8 {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    HPALETTE pal;
    HPALETTE oldPal;
    uint8_t* bits;
};

Dib8 makeDib8(int width) {
    std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = width;
    bi->bmiHeader.biHeight = -1;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biClrUsed = 256;
    for (int v = 0; v < 256; ++v) bi->bmiColors[v] = tableColour(v);
    Dib8 d{};
    HDC screen = GetDC(nullptr);
    d.dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    d.bmp = CreateDIBSection(d.dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    d.bits = static_cast<uint8_t*>(bits);
    d.old = SelectObject(d.dc, d.bmp);
    // The 236 logical entries, entry i showing the colour of value 10 + i.
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(lp.data());
    log->palVersion = 0x300;
    log->palNumEntries = 236;
    for (int i = 0; i < 236; ++i) {
        const RGBQUAD q = tableColour(10 + i);
        log->palPalEntry[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
    d.pal = CreatePalette(log);
    d.oldPal = SelectPalette(d.dc, d.pal, FALSE);
    RealizePalette(d.dc);
    return d;
}

void freeDib8(Dib8& d) {
    SelectPalette(d.dc, d.oldPal, FALSE);
    DeleteObject(d.pal);
    SelectObject(d.dc, d.old);
    DeleteObject(d.bmp);
    DeleteDC(d.dc);
}

} // namespace

int main() {
    using namespace lumio::gfx;
    const int indices[] = {0, 1, 117, 235, 236, 240, 255, 300};
    const int n = int(sizeof(indices) / sizeof(indices[0]));
    int diffs = 0;
    Dib8 d = makeDib8(n);
    for (int k = 0; k < n; ++k) {
        HBRUSH b = CreateSolidBrush(PALETTEINDEX(WORD(indices[k])));
        RECT r{k, 0, k + 1, 1};
        FillRect(d.dc, &r, b);
        DeleteObject(b);
    }
    GdiFlush();
    for (int k = 0; k < n; ++k) {
        const int ours = frameValue(paletteIndex(indices[k]));
        const bool same = ours == d.bits[k];
        diffs += !same;
        std::printf("brush index=%d gdi=%d ours=%d %s\n", indices[k], d.bits[k], ours, same ? "ok" : "DIFF");
    }
    // DIB_PAL_COLORS rows whose table holds the indices 0..255 (as the Bitmap module's does).
    std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = n;
    bi->bmiHeader.biHeight = 1;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biClrUsed = 256;
    auto* table = reinterpret_cast<WORD*>(buf.data() + sizeof(BITMAPINFOHEADER));
    std::vector<uint16_t> ourTable(256);
    for (int v = 0; v < 256; ++v) table[v] = ourTable[size_t(v)] = WORD(v);
    std::vector<uint8_t> row((n + 3) & ~3);
    for (int k = 0; k < n; ++k) row[size_t(k)] = uint8_t(indices[k] & 0xFF);
    std::memset(d.bits, 0, size_t(n));
    StretchDIBits(d.dc, 0, 0, n, 1, 0, 0, n, 1, row.data(), bi, DIB_PAL_COLORS, SRCCOPY);
    GdiFlush();
    Surface s(n, 1);
    Painter p(s);
    p.StretchDIBits(0, 0, n, 1, 0, 0, n, 1, row.data(), DibInfo{n, 1, ourTable});
    for (int k = 0; k < n; ++k) {
        const bool same = s.at(k, 0) == d.bits[k];
        diffs += !same;
        std::printf("dib index=%d gdi=%d ours=%d %s\n", row[size_t(k)], d.bits[k], s.at(k, 0), same ? "ok" : "DIFF");
    }
    freeDib8(d);
    std::fflush(stdout);
    return diffs;
}

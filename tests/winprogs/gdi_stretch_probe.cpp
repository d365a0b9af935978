// Prints what GDI's StretchBlt does with negative extents and stretching,
// and checks that lumio's Painter gives the same pixels for each case.
// Output: one line per case, "name gdi=<row> ours=<row> ok|DIFF"; exit code 1
// when any case differs. Pixels: '.' untouched, else the source column (0-9, a-z).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_dib.h"
#include "gfx/painter.h"

namespace {

constexpr int kW = 16; // destination and source are kW x kH
constexpr int kH = 16;

struct Case {
    const char* name;
    int x, y, w, h;     // destination
    int xs, ys, ws, hs; // source
};

// Horizontal cases read row 0, vertical ones (name starting with 'v') column 0.
constexpr Case kCases[] = {
    {"copy", 2, 0, 4, 1, 0, 0, 4, 1},
    {"dst_neg_w", 7, 0, -4, 1, 0, 0, 4, 1},
    {"src_neg_w", 2, 0, 4, 1, 3, 0, -4, 1},
    {"both_neg_w", 7, 0, -4, 1, 3, 0, -4, 1},
    {"grow2", 0, 0, 8, 1, 0, 0, 4, 1},
    {"grow2_mirror", 9, 0, -8, 1, 0, 0, 4, 1},
    {"grow_odd", 0, 0, 7, 1, 0, 0, 3, 1},
    {"grow_odd_mirror", 8, 0, -7, 1, 0, 0, 3, 1},
    {"shrink", 0, 0, 3, 1, 0, 0, 7, 1},
    {"shrink_mirror", 5, 0, -3, 1, 0, 0, 7, 1},
    {"shrink_odd_mirror", 9, 0, -5, 1, 1, 0, 11, 1},
    {"fold_plus1", 8, 0, -5, 1, 0, 0, 4, 1},
    {"tile_mirror", 11, 0, -6, 1, 0, 0, 6, 1},
    {"v_dst_neg_h", 0, 7, 1, -4, 0, 0, 1, 4},
    {"v_src_neg_h", 0, 2, 1, 4, 0, 3, 1, -4},
    {"v_grow_mirror", 0, 9, 1, -8, 0, 0, 1, 4},
    {"v_fold_plus1", 0, 8, 1, -5, 0, 0, 1, 4},
};

char symbol(int v) { return v < 10 ? char('0' + v) : char('a' + v - 10); }

// Row 0 (or column 0 when vertical) as text; value(x, y) answers 0xFF for untouched.
template <class Value> std::string line(bool vertical, Value value) {
    std::string out;
    for (int i = 0; i < kW; ++i) {
        const int v = vertical ? value(0, i) : value(i, 0);
        out += v == 0xFF ? '.' : symbol(v);
    }
    return out;
}

// Source value at (x, y): the column along rows, the row along columns; 0xFF untouched.
uint8_t sourceValue(int x, int y, bool vertical) { return uint8_t(vertical ? y : x); }

std::string gdiRow(const Case& c, bool vertical) {
    DibDc src(kW, kH), dst(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            src.at(x, y) = sourceValue(x, y, vertical);
            dst.at(x, y) = 0xFF;
        }
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    StretchBlt(dst.dc(), c.x, c.y, c.w, c.h, src.dc(), c.xs, c.ys, c.ws, c.hs, SRCCOPY);
    GdiFlush();
    return line(vertical, [&](int x, int y) { return int(dst.at(x, y) & 0xFF); });
}

std::string ourRow(const Case& c, bool vertical) {
    using namespace lumio::gfx;
    Surface src(kW, kH), dst(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) src.set(x, y, sourceValue(x, y, vertical));
    dst.fill(0xFF);
    Painter p(dst);
    p.SetStretchBltMode(StretchMode::ColorOnColor);
    p.StretchBlt(c.x, c.y, c.w, c.h, src, c.xs, c.ys, c.ws, c.hs, Rop::SrcCopy);
    return line(vertical, [&](int x, int y) { return int(dst.at(x, y)); });
}

// The same case through StretchDIBits from a bottom-up 8-bit DIB (ySrc counts
// from the bottom row): GDI with an RGB table, ours with palette indices.
std::string gdiDibRow(const Case& c, bool vertical) {
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = kW;
    bi->bmiHeader.biHeight = kH;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biClrUsed = 256;
    for (int v = 0; v < 256; ++v) bi->bmiColors[v] = RGBQUAD{BYTE(v), 0, 0, 0};
    std::vector<uint8_t> bits(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) bits[size_t((kH - 1 - y) * kW + x)] = sourceValue(x, y, vertical);
    DibDc dst(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) dst.at(x, y) = 0xFF;
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    StretchDIBits(dst.dc(), c.x, c.y, c.w, c.h, c.xs, c.ys, c.ws, c.hs, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    return line(vertical, [&](int x, int y) { return int(dst.at(x, y) & 0xFF); });
}

std::string ourDibRow(const Case& c, bool vertical) {
    using namespace lumio::gfx;
    std::vector<uint8_t> bits(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) bits[size_t((kH - 1 - y) * kW + x)] = sourceValue(x, y, vertical);
    std::vector<uint16_t> indices(256);
    for (int v = 0; v < 236; ++v) indices[size_t(v)] = uint16_t(v);
    Surface dst(kW, kH);
    dst.fill(0xFF);
    Painter p(dst);
    p.StretchDIBits(c.x, c.y, c.w, c.h, c.xs, c.ys, c.ws, c.hs, bits.data(), DibInfo{kW, kH, indices});
    // Logical entry i is frame value 10 + i.
    return line(vertical, [&](int x, int y) { return dst.at(x, y) == 0xFF ? 0xFF : dst.at(x, y) - 10; });
}

} // namespace

int main(int argc, char** argv) {
    int diffs = 0;
    // "sweep": every source and destination width up to kW, compared the same way.
    if (argc > 1 && std::strcmp(argv[1], "sweep") == 0) {
        for (int ws = 1; ws <= kW; ++ws)
            for (int wd = 1; wd <= kW; ++wd)
                for (int mirror = 0; mirror < 2; ++mirror) {
                    const Case c{"sweep", mirror ? wd - 1 : 0, 0, mirror ? -wd : wd, 1, 0, 0, ws, 1};
                    const std::string g = gdiRow(c, false), o = ourRow(c, false);
                    if (g != o) {
                        ++diffs;
                        std::printf("sweep %d->%d%s gdi=%s ours=%s DIFF\n", ws, wd, mirror ? " mirrored" : "",
                                    g.c_str(), o.c_str());
                    }
                }
        std::printf("sweep: %d of %d differ\n", diffs, kW * kW * 2);
        std::fflush(stdout);
        return diffs == 0 ? 0 : 1;
    }
    for (const Case& c : kCases) {
        const bool vertical = c.name[0] == 'v';
        const std::string g = gdiRow(c, vertical), o = ourRow(c, vertical);
        const bool same = g == o;
        diffs += same ? 0 : 1;
        std::printf("%s gdi=%s ours=%s %s\n", c.name, g.c_str(), o.c_str(), same ? "ok" : "DIFF");
        const std::string gd = gdiDibRow(c, vertical), od = ourDibRow(c, vertical);
        diffs += gd == od ? 0 : 1;
        std::printf("dib_%s gdi=%s ours=%s %s\n", c.name, gd.c_str(), od.c_str(), gd == od ? "ok" : "DIFF");
    }
    std::fflush(stdout);
    return diffs == 0 ? 0 : 1;
}

// Text extents of "Arial" at point sizes 8..400 (height -MulDiv(pt, 96, 72)):
// GDI's GetTextExtentPoint32A against our Font over the face named by
// LUMIO_FONT_FILE (or the system's Arial). One line per case:
// "pt=<n> text=<s> gdi=<cx>x<cy> ours=<cx>x<cy> ok|DIFF"; a width may differ
// by 1% (GDI rounds hinted advances), the height not at all. Exit code: differences.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi_dib.h"
#include "gfx/font.h"
#include "gfx/painter.h"
#include "platform/fonts.h"

int main() {
    if (!lumio::registerSystemFonts()) {
        std::printf("no face\n");
        return 100;
    }
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const int points[] = {8, 12, 21, 72, 141, 281, 401};
    const char* texts[] = {"12:05 PM", "0:00 AM", "Iridescent"};
    int diffs = 0;
    for (int pt : points)
        for (const char* text : texts) {
            const int height = -MulDiv(pt, 96, 72);
            HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
            HGDIOBJ old = SelectObject(dc, font);
            SIZE g{};
            GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &g);
            SelectObject(dc, old);
            DeleteObject(font);
            const lumio::gfx::Size o = lumio::gfx::Font("Arial", height).textExtent(text);
            const bool same = g.cy == o.cy && std::abs(g.cx - o.cx) <= std::max(1, int(g.cx) / 100);
            diffs += !same;
            std::printf("pt=%d text=%s gdi=%ldx%ld ours=%dx%d %s\n", pt, text, long(g.cx), long(g.cy), o.cx, o.cy,
                        same ? "ok" : "DIFF");
        }
    DeleteDC(dc);
    // The text as a clip path, inverted: how many pixels GDI and we differ in (printed, not counted).
    for (int pt : {21, 72}) {
        const int w = 520, h = 140, height = -MulDiv(pt, 96, 72);
        DibDc dib(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) dib.at(x, y) = 0;
        HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
        HGDIOBJ old = SelectObject(dib.dc(), font);
        SetBkMode(dib.dc(), TRANSPARENT);
        BeginPath(dib.dc());
        TextOutA(dib.dc(), 10, 10, "12:05 PM", 8);
        EndPath(dib.dc());
        SelectClipPath(dib.dc(), RGN_COPY);
        PatBlt(dib.dc(), 0, 0, w, h, DSTINVERT);
        GdiFlush();
        SelectObject(dib.dc(), old);
        DeleteObject(font);
        lumio::gfx::Surface s(w, h);
        lumio::gfx::Painter p(s);
        p.SelectObject(lumio::gfx::Font("Arial", height));
        p.BeginPath();
        p.TextOutA(10, 10, "12:05 PM");
        p.EndPath();
        p.SelectClipPath(lumio::gfx::RegionOp::Copy);
        p.PatBlt(0, 0, w, h, lumio::gfx::Rop::DstInvert);
        int gdiInk = 0, ourInk = 0, differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool g = (dib.at(x, y) & 0xFFFFFF) != 0, o = s.at(x, y) != 0;
                gdiInk += g;
                ourInk += o;
                differ += g != o;
            }
        std::printf("clip pt=%d gdi=%d ours=%d differ=%d\n", pt, gdiInk, ourInk, differ);
    }
    std::fflush(stdout);
    return diffs;
}

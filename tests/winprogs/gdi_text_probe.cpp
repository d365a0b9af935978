// Text extents of "Arial" at point sizes 8..400 (height -MulDiv(pt, 96, 72)):
// GDI's GetTextExtentPoint32A against our Font over the face named by
// LUMIO_FONT_FILE (or the system's Arial). One line per case:
// "pt=<n> text=<s> gdi=<cx>x<cy> ours=<cx>x<cy> ok|DIFF"; a width may differ
// by 1% (GDI rounds hinted advances), the height not at all. Exit code: differences.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/font.h"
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
    std::fflush(stdout);
    return diffs;
}

// Draws the same figures with GDI (into a 32-bit DIB section) and with lumio's
// Painter and compares which pixels each covers. One line per case:
// "name gdi=<pixels> ours=<pixels> ok|DIFF"; with "show", the differing
// pixels as a picture ('G' only GDI, 'O' only ours, '#' both).
// Exit code: the number of exact cases that differ.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "gdi_dib.h"
#include "gfx/painter.h"

namespace {

// The points and boxes in the cases lie between 2 and 37, so the thin figures fit whole; the
// nine-wide pen around x = 37 reaches past column 39 and is cut at the edge.
constexpr int kSize = 40;

// One figure described twice, once per drawing side. Both functions must use the same coordinates,
// since only the resulting pixels are compared. The lambdas in main capture its locals by
// reference, so a Case must not outlive them.
struct Case {
    const char* name;
    bool exact; // false: GDI builds this shape its own way; printed, not counted
    std::function<void(HDC)> gdi;
    std::function<void(lumio::gfx::Painter&)> ours;
};

// Coverage means "pixel is no longer 0", so a case has to draw in something other than black, or
// its figure counts as empty.
std::vector<bool> gdiCoverage(const Case& c) {
    DibDc dib(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) dib.at(x, y) = 0;
    c.gdi(dib.dc());
    // GDI may batch drawing calls; without the flush the loop below could read the memory before
    // the figure has reached it.
    GdiFlush();
    std::vector<bool> out(kSize * kSize);
    // Row by row from the top: i = 85 is x = 5, y = 2. ourCoverage and the picture in main use the
    // same order.
    for (int i = 0; i < kSize * kSize; ++i) out[size_t(i)] = dib.at(i % kSize, i / kSize) != 0;
    return out;
}

// The counterpart of gdiCoverage, on palette values instead of RGB. It does not clear the surface,
// so it depends on a new Surface holding 0 everywhere.
std::vector<bool> ourCoverage(const Case& c) {
    lumio::gfx::Surface s(kSize, kSize);
    lumio::gfx::Painter p(s);
    c.ours(p);
    std::vector<bool> out(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i) out[size_t(i)] = s.at(i % kSize, i / kSize) != 0;
    return out;
}

// GDI side helpers: a white pen or brush selected for one call.
void withGdi(HDC dc, HPEN pen, HBRUSH brush, const std::function<void()>& f) {
    HGDIOBJ op = SelectObject(dc, pen);
    HGDIOBJ ob = SelectObject(dc, brush);
    f();
    // Putting the old objects back lets the caller delete its pen afterwards; a pen still selected
    // into a DC must not be deleted.
    SelectObject(dc, op);
    SelectObject(dc, ob);
}

} // namespace

int main(int argc, char** argv) {
    using namespace lumio::gfx;
    const bool show = argc > 1 && std::strcmp(argv[1], "show") == 0;
    // Each figure is held once per point type; change both arrays together, or the case compares
    // two different shapes.
    const POINT gdiTri[] = {{3, 2}, {35, 10}, {12, 37}};
    const Point ourTri[] = {{3, 2}, {35, 10}, {12, 37}};
    const POINT gdiLine[] = {{2, 3}, {37, 17}, {5, 36}, {30, 30}};
    const Point ourLine[] = {{2, 3}, {37, 17}, {5, 36}, {30, 30}};
    // Boxes of 2x2, 1x1, 0x0 and 2x1 pixels, set apart so that none can hide an error in another.
    const RECT tinyRectangles[] = {{10, 10, 12, 12}, {16, 16, 17, 17}, {22, 22, 22, 22}, {28, 28, 30, 29}};
    const RECT tinyEllipses[] = {{4, 4, 5, 5},   {10, 10, 12, 12}, {16, 4, 19, 6},  {22, 4, 24, 8},
                                 {28, 4, 29, 9}, {4, 28, 7, 31},   {16, 28, 20, 32}};
    // Stock objects belong to the system, so the cases never delete these, unlike the pens they
    // get from CreatePen.
    auto nullPen = [] { return static_cast<HPEN>(GetStockObject(NULL_PEN)); };
    auto whiteBrush = [] { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); };
    auto noBrush = [] { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); };
    // Palette index 1 ends up as a nonzero frame value, which is all ourCoverage looks for; the
    // colour itself does not matter.
    auto ourFill = [](Painter& p) {
        p.SelectObject(kNullPen);
        p.SelectObject(CreateSolidBrush(paletteIndex(1)));
    };
    const Case cases[] = {
        {"rectangle_null_pen", true,
         [&](HDC dc) { withGdi(dc, nullPen(), whiteBrush(), [&] { Rectangle(dc, 5, 6, 30, 20); }); },
         [&](Painter& p) { ourFill(p); p.Rectangle(5, 6, 30, 20); }},
        // The smallest boxes, as the innermost shapes of nested blobs reach them.
        {"rectangle_null_pen_tiny", true,
         [&](HDC dc) {
             withGdi(dc, nullPen(), whiteBrush(), [&] {
                 for (const RECT& b : tinyRectangles) Rectangle(dc, b.left, b.top, b.right, b.bottom);
             });
         },
         [&](Painter& p) {
             ourFill(p);
             for (const RECT& b : tinyRectangles) p.Rectangle(b.left, b.top, b.right, b.bottom);
         }},
        {"ellipse_null_pen_tiny", true,
         [&](HDC dc) {
             withGdi(dc, nullPen(), whiteBrush(), [&] {
                 for (const RECT& b : tinyEllipses) Ellipse(dc, b.left, b.top, b.right, b.bottom);
             });
         },
         [&](Painter& p) {
             ourFill(p);
             for (const RECT& b : tinyEllipses) p.Ellipse(b.left, b.top, b.right, b.bottom);
         }},
        {"rectangle_pen", true,
         [&](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
             withGdi(dc, pen, noBrush(), [&] { Rectangle(dc, 5, 6, 30, 20); });
             DeleteObject(pen);
         },
         [&](Painter& p) { p.SelectObject(kWhitePen); p.SelectObject(kNullBrush); p.Rectangle(5, 6, 30, 20); }},
        {"polygon_null_pen", true,
         [&](HDC dc) { withGdi(dc, nullPen(), whiteBrush(), [&] { Polygon(dc, gdiTri, 3); }); },
         [&](Painter& p) { ourFill(p); p.Polygon(ourTri); }},
        {"ellipse_null_pen", true,
         [&](HDC dc) { withGdi(dc, nullPen(), whiteBrush(), [&] { Ellipse(dc, 4, 4, 30, 22); }); },
         [&](Painter& p) { ourFill(p); p.Ellipse(4, 4, 30, 22); }},
        {"ellipse_small_disc", true,
         [&](HDC dc) { withGdi(dc, nullPen(), whiteBrush(), [&] { Ellipse(dc, 10, 10, 18, 18); }); },
         [&](Painter& p) { ourFill(p); p.Ellipse(10, 10, 18, 18); }},
        {"polyline_cosmetic", true,
         [&](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
             withGdi(dc, pen, noBrush(), [&] { Polyline(dc, gdiLine, 4); });
             DeleteObject(pen);
         },
         [&](Painter& p) { p.SelectObject(kWhitePen); p.Polyline(ourLine); }},
        {"polyline_wide_9", false,
         [&](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 9, RGB(255, 255, 255));
             withGdi(dc, pen, noBrush(), [&] { Polyline(dc, gdiLine, 4); });
             DeleteObject(pen);
         },
         [&](Painter& p) { p.SelectObject(CreatePen(PenStyle::Solid, 9, kWhite)); p.Polyline(ourLine); }},
        {"elliptic_region", false,
         [&](HDC dc) {
             HRGN r = CreateEllipticRgn(4, 4, 30, 22);
             // FillRgn takes its brush as an argument, so nothing needs selecting here, but the
             // region is ours to delete.
             FillRgn(dc, r, whiteBrush());
             DeleteObject(r);
         },
         [&](Painter& p) { p.FillRgn(Region::ellipse({4, 4, 30, 22}), kWhiteBrush); }},
    };
    int diffs = 0;
    for (const Case& c : cases) {
        // Each call draws on a fresh surface, so no case sees pixels or selected objects left by
        // another.
        const std::vector<bool> g = gdiCoverage(c), o = ourCoverage(c);
        int ng = 0, no = 0;
        for (size_t i = 0; i < g.size(); ++i) {
            ng += g[i];
            no += o[i];
        }
        // Compares pixel by pixel, not by count: a figure shifted by one column prints equal
        // totals and is still a DIFF.
        const bool same = g == o;
        // Adds 1 only for a differing exact case; an inexact one is reported, and drawn with
        // "show", but leaves the exit code alone.
        diffs += !same && c.exact;
        std::printf("%s gdi=%d ours=%d %s\n", c.name, ng, no, same ? "ok" : c.exact ? "DIFF" : "differs (shape only)");
        if (show && !same)
            for (int y = 0; y < kSize; ++y) {
                std::string row;
                for (int x = 0; x < kSize; ++x) {
                    const size_t i = size_t(y * kSize + x);
                    // The test for both comes first, since a shared pixel would otherwise show as
                    // 'G'.
                    row += g[i] && o[i] ? '#' : g[i] ? 'G' : o[i] ? 'O' : '.';
                }
                std::printf("  %s\n", row.c_str());
            }
    }
    std::fflush(stdout);
    return diffs;
}

// The drawing layer's heavy primitives on a 1920 x 1080 frame: what one module
// draw call may cost.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "gfx/painter.h"

namespace {

using namespace lumio::gfx;

constexpr int kW = 1920, kH = 1080;

// The generator's sequence is fixed by the standard, so a given seed yields the same points on
// every run and timings stay comparable. The modulo keeps x in 0 to 1919 and y in 0 to 1079.
std::vector<Point> randomPoints(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) pts.push_back({int(rng() % kW), int(rng() % kH)});
    return pts;
}

// The argument is the pen width. The 50 points are made before the timed loop, so an iteration is
// only the 49 joined segments.
void BM_WidePolyline(benchmark::State& state) {
    Surface s(kW, kH);
    Painter p(s);
    p.SelectObject(CreatePen(PenStyle::Solid, int(state.range(0)), paletteIndex(7)));
    const auto pts = randomPoints(50, 1);
    for (auto _ : state) {
        p.Polyline(pts);
        // Makes the compiler treat the pixels as read, so the drawing's writes cannot be dropped
        // as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WidePolyline)->Arg(1)->Arg(8)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_InvertedWidePolyline(benchmark::State& state) {
    Surface s(kW, kH);
    Painter p(s);
    // Not inverts what is already there, so the pen's colour has no effect and every second call
    // brings the frame back to its earlier state.
    p.SetROP2(Rop2::Not);
    p.SelectObject(CreatePen(PenStyle::Solid, int(state.range(0)), kWhite));
    const auto pts = randomPoints(50, 2);
    for (auto _ : state) {
        p.Polyline(pts);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertedWidePolyline)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_PolygonFill(benchmark::State& state) {
    Surface s(kW, kH);
    Painter p(s);
    // Without a pen no outline is stroked, which leaves the fill as the only cost.
    p.SelectObject(kNullPen);
    p.SelectObject(CreateSolidBrush(paletteIndex(3)));
    const auto pts = randomPoints(int(state.range(0)), 3);
    for (auto _ : state) {
        p.Polygon(pts);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PolygonFill)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EllipseOutlineNot(benchmark::State& state) {
    Surface s(kW, kH);
    Painter p(s);
    p.SetROP2(Rop2::Not);
    // The null brush leaves the interior untouched, so only the 60-pixel ring is inverted.
    p.SelectObject(kNullBrush);
    p.SelectObject(CreatePen(PenStyle::Solid, 60, kWhite));
    for (auto _ : state) {
        p.Ellipse(0, 0, kW - 1, kH - 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EllipseOutlineNot)->Unit(benchmark::kMicrosecond);

// Tiling: one 4 x 4 grid of mirrored tiles copied from the first.
void BM_MirroredTiles(benchmark::State& state) {
    Surface s(kW, kH);
    Painter p(s);
    // Tiles are 480 x 270. A mirrored copy starts at its far edge with a negative extent: for n =
    // 1, x starts at 480 + 479 = 959 and runs left to 480. Tile (0, 0) is skipped because it is
    // the source of the other 15.
    const int tw = kW / 4, th = kH / 4;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            for (int n = 0; n < 4; ++n)
                if (n || i)
                    p.StretchBlt(n % 2 ? n * tw + tw - 1 : n * tw, i % 2 ? (i + 1) * th - 1 : i * th,
                                 n % 2 ? -tw : tw, i % 2 ? -th : th, s, 0, 0, tw, th);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MirroredTiles)->Unit(benchmark::kMicrosecond);

void BM_PatBltInvert(benchmark::State& state) {
    Surface s(kW, kH);
    Painter p(s);
    for (auto _ : state) {
        p.PatBlt(0, 0, kW, kH, Rop::DstInvert);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PatBltInvert)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The Effect module's clock: the largest text that fits, inverted through its
// own outline as a clip, then stroked.
void BM_ClockText(benchmark::State& state) {
    if (!lumio::gfx::registerFontFile("Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")) {
        state.SkipWithError("no Liberation Sans");
        return;
    }
    Surface s(kW, kH);
    Painter p(s);
    // Converts points to pixels at 96 per inch: 100 points give 133. The negative height asks for
    // the character height rather than the cell height.
    p.SelectObject(Font("Arial", -mulDiv(int(state.range(0)), 96, 72)));
    p.SelectObject(CreatePen(PenStyle::Solid, 1, kWhite));
    const Size ext = p.GetTextExtentPoint32A("12:05 PM");
    const int x = kW / 2 - ext.cx / 2, y = kH / 2 - ext.cy / 2;
    for (auto _ : state) {
        p.BeginPath();
        p.TextOutA(x, y, "12:05 PM");
        p.EndPath();
        // Turning the path into a clip uses it up, so the text is recorded a second time for the
        // stroke.
        p.SelectClipPath(RegionOp::Copy);
        p.PatBlt(x, y, ext.cx, ext.cy, Rop::DstInvert);
        // The clip must go before stroking, or the outline would be cut off outside the letters.
        p.SelectClipRgn(nullptr);
        p.BeginPath();
        p.TextOutA(x, y, "12:05 PM");
        p.EndPath();
        p.StrokePath();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClockText)->Arg(100)->Arg(281)->Unit(benchmark::kMicrosecond);

} // namespace

// The painter's work budget: once a frame's drawing work is spent, every
// primitive draws nothing until the budget is set again.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "gfx/painter.h"

namespace lumio::gfx {
namespace {

// Counts pixels whose stored value is not 0. Ink of value 0 would go unseen, so the pens, the
// brush and the source surface below use nonzero values.
int lit(const Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += s.at(x, y) != 0;
    return n;
}

// Each entry selects the pen or brush it needs inside draw, so entries work on a fresh painter and
// in whatever order they run.
struct Primitive {
    const char* what;
    std::function<void(Painter&)> draw;
};

std::vector<Primitive> primitives() {
    // Static because the lambdas run after this function has returned: they use the surface and
    // the DIB bytes without capturing them. The curve is an ordinary local, so its lambda captures
    // a copy.
    static Surface source(16, 16);
    source.fill(7);
    static const std::array<uint8_t, 16 * 16> dib = [] {
        std::array<uint8_t, 16 * 16> d{};
        d.fill(3);
        return d;
    }();
    static const std::array<uint16_t, 256> indices{};
    const Point curve[4] = {{2, 2}, {30, 40}, {50, 0}, {60, 30}};
    return {
        {"wide Bezier", [curve](Painter& p) {
             p.SelectObject(CreatePen(PenStyle::Solid, 9, paletteIndex(5)));
             p.PolyBezier(curve);
         }},
        {"cosmetic line", [](Painter& p) {
             p.SelectObject(CreatePen(PenStyle::Solid, 1, paletteIndex(5)));
             p.MoveToEx(0, 0);
             p.LineTo(60, 40);
         }},
        {"filled ellipse", [](Painter& p) {
             p.SelectObject(CreateSolidBrush(paletteIndex(9)));
             p.Ellipse(4, 4, 40, 30);
         }},
        {"pattern blit", [](Painter& p) { p.PatBlt(0, 0, 20, 20, Rop::Whiteness); }},
        {"bit blit", [](Painter& p) { p.BitBlt(10, 10, 16, 16, source, 0, 0); }},
        {"stretch", [](Painter& p) { p.StretchBlt(0, 0, 48, 32, source, 0, 0, 16, 16, Rop::SrcCopy); }},
        {"DIB stretch", [](Painter& p) {
             p.StretchDIBits(0, 0, 32, 32, 0, 0, 16, 16, dib.data(), DibInfo{16, 16, indices});
         }},
    };
}

TEST(WorkBudget, ASpentBudgetStopsEveryPrimitiveUntilItIsSetAgain) {
    for (const Primitive& prim : primitives()) {
        SCOPED_TRACE(prim.what);
        Surface s(64, 48);
        Painter p(s);
        // Set before anything is drawn, so the refusal comes from the budget alone. A refused
        // primitive must add nothing to workDone either, not even its set-up.
        p.setWorkBudget(0);
        EXPECT_FALSE(p.workLeft());
        prim.draw(p);
        EXPECT_EQ(lit(s), 0) << "drew with the budget spent";
        EXPECT_EQ(p.workDone(), 0);

        // The same primitive on the same painter must now draw. That shows the refusal does not
        // stick, and that the empty surface above was not simply a primitive with nothing to
        // paint.
        p.setWorkBudget(-1); // no limit
        prim.draw(p);
        const int drawn = lit(s);
        EXPECT_GT(drawn, 0);
        EXPECT_GT(p.workDone(), 0) << "the work was not counted";
        EXPECT_TRUE(p.workLeft());
    }
}

TEST(WorkBudget, APrimitiveUnderWayIsFinishedAndTheNextIsRefused) {
    Surface s(64, 48), whole(64, 48);
    Painter p(s), reference(whole);
    const Point curve[4] = {{2, 2}, {30, 40}, {50, 0}, {60, 30}};
    const Point other[4] = {{60, 2}, {30, 40}, {2, 10}, {5, 45}};
    for (Painter* q : {&p, &reference}) q->SelectObject(CreatePen(PenStyle::Solid, 7, paletteIndex(5)));
    reference.PolyBezier(curve);
    // One unit is still more than none, so the stroke may start, and once started it must run to
    // its end. It is compared pixel by pixel with a painter whose budget was never set.
    p.setWorkBudget(1); // less than one stroke costs
    p.PolyBezier(curve);
    EXPECT_FALSE(p.workLeft());
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.at(x, y), whole.at(x, y)) << "at " << x << "," << y;
    const int before = lit(s);
    // A different curve, since repeating the first would cover the same pixels and leave the count
    // unchanged even if it were drawn. The overspent budget must read as 0, not as a negative
    // number.
    p.PolyBezier(other);
    EXPECT_EQ(lit(s), before) << "a second stroke was drawn past the budget";
    EXPECT_EQ(p.workRemaining(), 0);

    p.setWorkBudget(1'000'000); // the next frame
    p.PolyBezier(other);
    EXPECT_GT(lit(s), before);
    EXPECT_LT(p.workRemaining(), 1'000'000);
}

// A stroke clipped away entirely still costs its set-up, so a flood of
// invisible strokes also spends the budget.
TEST(WorkBudget, StrokesOutsideTheClipStillCostTheirSetUp) {
    Surface s(64, 48);
    Painter p(s);
    p.IntersectClipRect(0, 0, 4, 4);
    p.SelectObject(CreatePen(PenStyle::Solid, 30, paletteIndex(5)));
    // The curve stays within the hull of its control points, so x and y are at least 200. A pen 30
    // wide reaches about 15 further, to roughly 185, far from the 4 x 4 clip.
    const Point far[4] = {{200, 200}, {300, 240}, {250, 260}, {400, 300}};
    p.setWorkBudget(-1);
    p.PolyBezier(far);
    EXPECT_EQ(lit(s), 0);
    EXPECT_GE(p.workDone(), Painter::kPrimitiveWork);
}

} // namespace
} // namespace lumio::gfx

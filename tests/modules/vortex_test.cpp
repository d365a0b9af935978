/*
 * Runs the kKindVortex module, which shrinks a turning ring of vertices onto a centre and fills
 * the bands its edges sweep, one pass per call. Starting places the first ring and counts as call
 * 1; each draw() then places the next, until the radius is used up and alive turns false. After
 * that draw() waits for restartTime, still answering 42, and the call that starts a new ring
 * answers 0. Tests move the rig's clock by hand, so waits are exact. withBands() repaints the
 * latest pass from the state, so it needs the frame from before draw() and the state from after
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/vortex.h"

namespace lumio {
namespace {

using namespace vortex_slot;

struct Vortex : ModuleRig {
    explicit Vortex(int w = 96, int h = 72) : ModuleRig(kKindVortex, w, h) {}
    VortexState& s() { return state<VortexState>(); }
    const VortexVertex& vertex(int v) { return (*s().ring)[static_cast<std::size_t>(v)]; }
    // A source whose range is one value: "Noise" over lo..lo answers lo every call.
    Vortex& moving(int slot, int32_t value) {
        source(slot, kSourceNoise);
        module->control(slot).rangeLo = module->control(slot).rangeHi = value;
        return *this;
    }
    // `count` calls that draw, the clock moving `stepMs` after each.
    void calls(int count, uint32_t stepMs = 30) {
        for (int k = 0; k < count; ++k) {
            // 42 comes back from a pass and from a waiting call alike, while the restarting call
            // answers 0. A failed assertion leaves just this helper, not the test that called it.
            ASSERT_EQ(draw(), 42);
            clock.advance(stepMs);
        }
    }
    // Draws until the ring has collapsed; the number of calls that drew.
    int collapse(uint32_t stepMs = 30) {
        int passes = 0;
        while (s().alive && passes < 10000) {
            EXPECT_EQ(draw(), 42);
            clock.advance(stepMs);
            ++passes;
        }
        return passes;
    }
};

using VortexTest = ModuleTest;

double distance(int32_t x, int32_t y, int32_t cx, int32_t cy) { return std::hypot(x - cx, y - cy); }

TEST_F(VortexTest, TheFirstRingStartsAtTheFarthestCornerWithTheCentreBehindIt) {
    struct Case {
        int w, h, xCenter, yCenter;
        int32_t cx, cy;
        double radius;
    };
    // The radius reaches the corner farthest from the centre: at 25% and 75% of 100x100 that is
    // (100, 0), 75 away on both axes, and from (32, 47) in 97x71 it is (97, 0), 65 across and 47
    // up.
    const Case cases[] = {
        {640, 480, 50, 50, 320, 240, 400.0},
        {640, 480, 0, 0, 0, 0, 800.0},
        {96, 72, 100, 0, 96, 0, 120.0},
        {100, 100, 25, 75, 25, 75, std::hypot(75.0, 75.0)},
        {97, 71, 33, 67, 32, 47, std::hypot(65.0, 47.0)}, // 32.01 and 47.57 truncate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.xCenter) + "%," +
                     std::to_string(c.yCenter) + "%");
        Vortex v(c.w, c.h);
        v.set(kXCenter, c.xCenter).set(kYCenter, c.yCenter).begin(3);
        const VortexState& s = v.s();
        EXPECT_EQ(s.cx, c.cx);
        EXPECT_EQ(s.cy, c.cy);
        // Placing a ring uses the radius and then takes one collapse step off it, so after start
        // the vertices stand on the full radius while the state already holds the next one.
        EXPECT_EQ(s.radius, static_cast<float>(c.radius) - s.collapse) << "shrunk once, by the first ring";
        EXPECT_EQ(s.callCount, 1);
        EXPECT_TRUE(s.alive);
        EXPECT_FALSE(s.reversed);
        for (int k = 0; k < s.vertexCount; ++k) {
            const VortexVertex& p = v.vertex(k);
            EXPECT_EQ(p.prevX, c.cx) << k;
            EXPECT_EQ(p.prevY, c.cy) << k;
            // The ripple of "Flux Amplitude" 0 is a random fraction below a pixel.
            EXPECT_NEAR(distance(p.x, p.y, c.cx, c.cy), c.radius, 2.0) << k;
        }
        EXPECT_EQ(v.lit(), 0) << "start draws nothing";
    }
}

TEST_F(VortexTest, ColourPatternsOfEachTypeForOddVertices) {
    struct Case {
        int type, vertices, vertex, index;
    };
    // Even vertices take their own number modulo 236 in each row here; the type changes the odd
    // ones. Type 1 gives the vertex count minus the number, type 2 adds 20 (231 + 20 = 251, so
    // 15), type 3 squares it (17 * 17 = 289, so 53) and type 4 halves it (7 to 3).
    const Case cases[] = {
        {1, 60, 1, 59}, {1, 60, 2, 2},    {1, 60, 3, 57},   {1, 500, 1, 263}, // 499 mod 236
        {0, 60, 7, 7},  {0, 500, 300, 64},
        {2, 60, 7, 27}, {2, 60, 8, 8},    {2, 500, 231, 15},
        {3, 60, 7, 49}, {3, 500, 17, 53}, {3, 500, 499, 21}, {3, 500, 16, 16},
        {4, 60, 7, 3},  {4, 60, 6, 6},
        {5, 500, 121, 6}, {5, 500, 120, 120}, {5, 60, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", vertex " + std::to_string(c.vertex) + " of " +
                     std::to_string(c.vertices));
        Vortex v;
        v.set(kType, c.type).set(kVertices, c.vertices).begin(5);
        EXPECT_EQ(v.vertex(c.vertex).colourIndex, c.index % 236);
    }
}

// The frame `before` with the bands of the pass just drawn, painted by hand:
// for each admitted tile and each vertex v, the quadrilateral (v now, v + 1
// now, v + 1 before, v before) placed by the common tile rule, in the stripe
// index of v for that pass.
gfx::Surface withBands(const gfx::Surface& before, Vortex& v) {
    const VortexState& s = v.s();
    // Both counters have already moved on when draw() returns, so the pass just painted is one
    // less. Start leaves callCount at 1, and the first draw is therefore pass 1.
    const int32_t pass = s.callCount - 1, sincePreviousReversal = s.reverseCount - 1;
    gfx::Surface want = before;
    gfx::Painter p(want);
    // Without a pen the polygon is fill only; an outline would spread each band into its
    // neighbours.
    p.SelectObject(gfx::kNullPen);
    const int32_t tw = before.width() / s.xTiling, th = before.height() / s.yTiling;
    auto place = [&](const VectorTile& tile, int32_t x, int32_t y) {
        const IntPoint q = placeInTile(tile, {x / s.xTiling, y / s.yTiling}, tw, th);
        return gfx::Point{q.x, q.y};
    };
    for (const VectorTile& tile : vectorTiles(s.xTiling, s.yTiling, tw, th, s.tileType)) {
        // Intersecting only narrows the current clip region, so the reset after each tile is
        // needed: the second tile cut with the first would leave nothing to paint on.
        if (s.clipTiles) p.IntersectClipRect(tile.left, tile.top, tile.right, tile.bottom);
        for (int k = 0; k < s.vertexCount; ++k) {
            // With checker on, even passes paint the bands of odd vertices and odd passes those of
            // even ones. Passes are counted from the last reversal, so each reversal restarts the
            // alternation.
            const bool odd = (k & 1) != 0, evenPass = (sincePreviousReversal & 1) == 0;
            if (s.checker && odd != evenPass) continue;
            const VortexVertex& a = v.vertex(k);
            const VortexVertex& b = v.vertex((k + 1) % s.vertexCount);
            // The 100000 keeps the left side positive, since % would otherwise give a negative
            // index. For colour 7 in pass 1 the plain direction gives 99992 % 236 = 164 and the
            // reversed one 100008 % 236 = 180; in either direction the stripes move by one entry a
            // pass.
            const int index =
                s.reversed ? (a.colourIndex + pass + 100000) % 236 : (100000 - a.colourIndex - pass) % 236;
            p.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(index)));
            // The corners run round the band, out along the new edge and back along the old one;
            // taking both edges in the same direction would cross the sides into a bow tie.
            const std::array<gfx::Point, 4> band{place(tile, a.x, a.y), place(tile, b.x, b.y),
                                                 place(tile, b.prevX, b.prevY), place(tile, a.prevX, a.prevY)};
            p.Polygon(band);
        }
        p.SelectClipRgn(nullptr);
    }
    return want;
}

TEST_F(VortexTest, EachCallFillsTheBandsItsEdgesSweptInEveryAdmittedTile) {
    struct Case {
        const char* what;
        int xTiling, yTiling, tileType, clip, checker, sides, reverses, vertices;
    };
    // An odd vertex count such as 31 matters with checker: vertices 30 and 0 are both even, so two
    // neighbouring bands are painted or skipped together where the ring closes.
    const Case cases[] = {
        {"one tile", 1, 1, 0, 1, 0, 1, 100, 60},
        {"mirrored tiles, clipped", 2, 2, 0, 1, 0, 1, 100, 24},
        {"chequered tiles, unclipped", 3, 2, 1, 0, 0, 1, 100, 13},
        {"rows mirrored only", 2, 3, 4, 1, 0, 1, 100, 30},
        {"columns mirrored only", 3, 1, 5, 1, 0, 1, 100, 30},
        {"checker, reversing every other pass", 1, 1, 0, 1, 1, 1, 2, 31},
        {"checker, reversing every pass", 2, 1, 3, 1, 1, 1, 1, 20},
        {"five straight sides", 1, 1, 0, 1, 0, 5, 3, 60},
        {"two vertices", 1, 1, 0, 1, 0, 1, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vortex v;
        v.set(kXTiling, c.xTiling).set(kYTiling, c.yTiling).set(kTileType, c.tileType).set(kClipTiles, c.clip);
        v.set(kChecker, c.checker).set(kSides, c.sides).set(kReverses, c.reverses).set(kVertices, c.vertices);
        v.set(kSpasticity, 280).set(kAmplitude, 200).set(kRadiusFlux, 20).set(kFluxAmplitude, 6).begin(11);
        for (int call = 1; v.s().alive; ++call) {
            // Bands pile up on the frame from pass to pass, so the expected picture starts from a
            // copy of the frame as it was before this pass. Checking after each one points to the
            // first pass that differs.
            const gfx::Surface before = v.frame;
            ASSERT_EQ(v.draw(), 42);
            v.clock.advance(30);
            ASSERT_EQ(v.pixels(), ModuleRig::pixelsOf(withBands(before, v))) << "call " << call;
        }
        EXPECT_EQ(v.painter.pen(), gfx::kBlackPen) << "the pen selected before comes back";
        EXPECT_EQ(v.painter.brush(), gfx::kWhiteBrush) << "the brush selected before comes back";
        EXPECT_FALSE(v.painter.clipRegion().empty());
    }
}

TEST_F(VortexTest, TheColourDirectionTurnsEveryReversesPasses) {
    struct Case {
        int reverses;
        const char* reversedAfterPass; // '1' where the pass ran reversed, from pass 1
    };
    // The first turn comes after a full count of plain passes: Reverses 2 runs passes 1 and 2
    // plain, 3 and 4 reversed, and 5 plain again.
    const Case cases[] = {
        {100, "0000000000000000"},
        {1, "0101010101010101"},
        {2, "0011001100110011"},
        {5, "0000011111000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Reverses " + std::to_string(c.reverses));
        Vortex v(640, 480);
        v.set(kReverses, c.reverses).begin(13);
        std::string seen;
        for (std::size_t k = 0; k < std::string(c.reversedAfterPass).size(); ++k) {
            ASSERT_EQ(v.draw(), 42);
            seen += v.s().reversed ? '1' : '0';
        }
        EXPECT_EQ(seen, c.reversedAfterPass);
    }
    // "Reverses" 99 turns at pass 100, once per collapse at most here.
    Vortex v(640, 480);
    // The slowest collapse keeps the 400 pixel radius from running out before pass 100, so one
    // ring lasts through the turn.
    v.set(kReverses, 99).set(kCollapseRate, 1).begin(13);
    v.calls(99);
    EXPECT_FALSE(v.s().reversed);
    ASSERT_EQ(v.draw(), 42);
    EXPECT_TRUE(v.s().reversed);
}

TEST_F(VortexTest, AReversalIsNotLostOnPassesThatAdmitNoTile) {
    // Tile type 1 on one tile admits nothing; the colour direction still
    // turns on time, at passes 4 and 7.
    Vortex v(640, 480);
    v.set(kReverses, 3).set(kTileType, 1).begin(17);
    v.calls(4);
    EXPECT_TRUE(v.s().reversed);
    EXPECT_EQ(v.lit(), 0);
    v.calls(3);
    EXPECT_FALSE(v.s().reversed);
}

TEST_F(VortexTest, StraightSidesPutEachRunOnTheLineBetweenItsEnds) {
    struct Case {
        const char* what;
        int count, sides;
        std::vector<int> corners; // vertices left where they were; the ones between lie on lines
    };
    // A run is count / sides vertices long. 60 / 4 = 15 puts corners at 0, 15, 30 and 45, and the
    // fourth run stops at 59 because there is no vertex 60. 60 / 7 = 8 covers 0 to 56 and leaves
    // 57 to 59 where they were. 2 / 20 = 0 moves nothing.
    const Case cases[] = {
        {"60 in four sides, the last from 45 to 59", 60, 4, {0, 15, 30, 45, 59}},
        {"10 in three sides, the last vertex left over", 10, 3, {0, 3, 6, 9}},
        {"60 in seven sides, four left round", 60, 7, {0, 8, 16, 24, 32, 40, 48, 56, 57, 58, 59}},
        {"one vertex per side", 7, 7, {0, 1, 2, 3, 4, 5, 6}},
        {"more sides than vertices", 2, 20, {0, 1}},
        {"one side", 60, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<VortexVertex> ring(static_cast<std::size_t>(c.count));
        for (int k = 0; k < c.count; ++k) {
            const double a = 6.283184 * k / c.count;
            ring[std::size_t(k)].x = static_cast<int32_t>(1000 * std::sin(a)) - 17;
            ring[std::size_t(k)].y = static_cast<int32_t>(1000 * std::cos(a)) + 5;
        }
        const std::vector<VortexVertex> round = ring;
        straightenVortexSides(ring, c.sides);
        if (c.corners.empty()) {
            for (int k = 0; k < c.count; ++k) EXPECT_EQ(ring[std::size_t(k)].x, round[std::size_t(k)].x) << k;
            continue;
        }
        for (int corner : c.corners) {
            EXPECT_EQ(ring[std::size_t(corner)].x, round[std::size_t(corner)].x) << corner;
            EXPECT_EQ(ring[std::size_t(corner)].y, round[std::size_t(corner)].y) << corner;
        }
        for (std::size_t k = 0; k + 1 < c.corners.size(); ++k) {
            const int a = c.corners[k], b = c.corners[k + 1];
            const VortexVertex &from = ring[std::size_t(a)], &to = ring[std::size_t(b)];
            for (int f = 1; f < b - a; ++f) {
                // Evenly along the line, truncated toward zero.
                const VortexVertex& p = ring[std::size_t(a + f)];
                // The weighted sum is divided once at the end, so each coordinate is truncated
                // only once. Stepping from vertex to vertex would add up the lost fractions.
                EXPECT_EQ(p.x, ((b - a - f) * from.x + f * to.x) / (b - a)) << a + f;
                EXPECT_EQ(p.y, ((b - a - f) * from.y + f * to.y) / (b - a)) << a + f;
            }
        }
    }
    // Between -3 and 0 the midpoint truncates toward zero: -1, not -2.
    std::vector<VortexVertex> ring(5);
    ring[0].x = -3;
    ring[2].x = 0;
    ring[1].x = ring[3].x = 99;
    // Five vertices in two sides make runs of 2, with corners 0, 2 and 4. Vertex 1 gets (-3 + 0) /
    // 2 = -1. Vertex 4 was not set and holds the vector's initial 0, so vertex 3 falls between two
    // zeros.
    straightenVortexSides(ring, 2);
    EXPECT_EQ(ring[1].x, -1);
    EXPECT_EQ(ring[3].x, 0);
}

TEST_F(VortexTest, SidesStraightenTheRingTheModuleDraws) {
    Vortex v(640, 480);
    v.set(kSides, 4).begin(19);
    v.calls(10);
    // Vertices 1..14 on the line from vertex 0 to vertex 15, within a pixel.
    const VortexVertex &a = v.vertex(0), &b = v.vertex(15);
    const double length = distance(a.x, a.y, b.x, b.y);
    ASSERT_GT(length, 100.0);
    for (int k = 1; k < 15; ++k) {
        const VortexVertex& p = v.vertex(k);
        // The cross product of the side with the offset to p, divided by the side's length, is the
        // distance of p from the line. The factors are widened to double first, so the products
        // cannot overflow an int.
        const double cross = double(b.x - a.x) * (p.y - a.y) - double(b.y - a.y) * (p.x - a.x);
        EXPECT_LE(std::fabs(cross) / length, 1.5) << k;
    }
}

TEST_F(VortexTest, TheRingTurnsAsOneAndSwingsBackAndForthAsItShrinks) {
    struct Case {
        int spasticity, amplitude;
        int fewestSwings, mostSwings; // changes of the turn's direction while the radius is positive
    };
    const Case cases[] = {
        {1, 20, 0, 0},     // radius / ~1050: the turn never changes direction
        {150, 200, 0, 0},
        {290, 20, 2, 5},   // ~11 rad of phase over the collapse
        {300, 20, 15, 70}, // spastic: the direction swings nearly every pass
    };
    std::vector<double> netTurns;
    for (const Case& c : cases) {
        SCOPED_TRACE("Spasticity " + std::to_string(c.spasticity) + ", Amplitude " + std::to_string(c.amplitude));
        Vortex v(640, 480);
        v.set(kSpasticity, c.spasticity).set(kAmplitude, c.amplitude).begin(23);
        const double largest = c.amplitude * 0.0033333334;
        EXPECT_FLOAT_EQ(v.s().turnAmplitude, static_cast<float>(largest));
        int swings = 0, lastSign = 0;
        double net = 0.0, biggest = 0.0;
        while (v.s().alive) {
            std::vector<float> before;
            for (int k = 0; k < v.s().vertexCount; ++k) before.push_back(v.vertex(k).angle);
            ASSERT_EQ(v.draw(), 42);
            const double turn = double(v.vertex(0).angle) - before[0];
            // The ring turns rigidly: each vertex has to gain the same angle as vertex 0, up to
            // float rounding.
            for (int k = 1; k < v.s().vertexCount; ++k)
                ASSERT_NEAR(double(v.vertex(k).angle) - before[std::size_t(k)], turn, 2e-6) << k;
            ASSERT_LE(std::fabs(turn), largest + 1e-6);
            biggest = std::max(biggest, std::fabs(turn));
            net += turn;
            // The pass that takes the radius to 0 or below is left out of the swing count, as is a
            // turn of exactly 0, which has no direction.
            if (v.s().radius > 0 && turn != 0) {
                const int sign = turn > 0 ? 1 : -1;
                swings += lastSign != 0 && sign != lastSign;
                lastSign = sign;
            }
        }
        EXPECT_GE(swings, c.fewestSwings);
        EXPECT_LE(swings, c.mostSwings);
        netTurns.push_back(std::fabs(net));
    }
    // A larger "Spasticity" swings more and so turns less in the end.
    EXPECT_GT(netTurns[0], 4 * netTurns[3]);
}

TEST_F(VortexTest, TheRadiusRipplesAlongTheRingByTheFluxAmplitude) {
    struct Case {
        int radiusFlux, fluxAmplitude;
    };
    const Case cases[] = {{34, 0}, {34, 40}, {5, 120}, {100, 400}, {0, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Radius Flux " + std::to_string(c.radiusFlux) + ", Flux Amplitude " +
                     std::to_string(c.fluxAmplitude));
        Vortex v(640, 480);
        v.set(kRadiusFlux, c.radiusFlux).set(kFluxAmplitude, c.fluxAmplitude).set(kVertices, 200).begin(29);
        ASSERT_EQ(v.draw(), 42);
        const VortexState& s = v.s();
        const double base = double(s.radius) + s.collapse; // the radius the ring was placed at
        double outward = 0.0, inward = 0.0;
        for (int k = 0; k < s.vertexCount; ++k) {
            const VortexVertex& p = v.vertex(k);
            const double ripple = distance(p.x, p.y, s.cx, s.cy) - base;
            outward = std::max(outward, ripple);
            inward = std::min(inward, ripple);
            // A radius that the ripple takes below 0 is 0: the vertex sits on the centre.
            const double expected = std::max(std::sin(k * c.radiusFlux * 0.031836994) * s.fluxAmplitude, -base);
            EXPECT_NEAR(ripple, expected, 1.5) << k;
        }
        // Radius Flux 0 keeps the ring round: sin 0 is 0 for every vertex.
        const double height = c.radiusFlux == 0 ? 0.0 : c.fluxAmplitude;
        EXPECT_NEAR(outward, height, 2.0);
        EXPECT_NEAR(-inward, std::min(height, base), 2.0) << "no radius below 0";
    }
}

TEST_F(VortexTest, TheSpiralStaysAndACollapseFillsTheWholeRing) {
    struct Case {
        const char* what;
        int checker, xTiling, yTiling, tileType;
        bool gaps; // bands left out leave black inside the ring
    };
    const Case cases[] = {
        {"plain", 0, 1, 1, 0, false},
        {"checker", 1, 1, 1, 0, true},
        {"chequered tiles", 0, 2, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vortex v;
        v.set(kChecker, c.checker).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling).set(kTileType, c.tileType);
        v.begin(31);
        std::vector<uint8_t> before = v.pixels();
        while (v.s().alive) {
            ASSERT_EQ(v.draw(), 42);
            const std::vector<uint8_t> after = v.pixels();
            // Black is value 0. A pixel may be repainted in another colour but not go back to
            // black, so nothing erases the spiral as the ring shrinks.
            for (std::size_t k = 0; k < after.size(); ++k)
                ASSERT_FALSE(before[k] != 0 && after[k] == 0) << "pixel " << k << " went dark";
            before = after;
        }
        // Inside the first drawn ring of each admitted tile, in tile coordinates.
        const int tw = 96 / c.xTiling, th = 72 / c.yTiling;
        int inside = 0, dark = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) {
                const int n = x / tw, i = y / th;
                // The pixel is taken back to full-frame coordinates before measuring: in 2x2 tiles
                // x = 72 lies in column 1 and gives (72 - 48) * 2 - 48 = 0, the tile's middle. The
                // ring's centre is the middle of the frame, so a mirrored tile can be measured the
                // same way.
                const double fromCentre = std::hypot((x - n * tw) * c.xTiling - 48.0, (y - i * th) * c.yTiling - 36.0);
                if (fromCentre > 50.0) continue; // the first band starts 60 out
                const bool admitted = tileAdmitted(n, i, c.tileType);
                if (!admitted) {
                    ASSERT_EQ(v.frame.at(x, y), 0) << x << "," << y;
                    continue;
                }
                ++inside;
                dark += v.frame.at(x, y) == 0;
            }
        if (c.gaps) {
            EXPECT_GT(dark, inside / 4);
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}

TEST_F(VortexTest, ACollapsedRingRestartsDurationSecondsAfterItsLastPass) {
    struct Case {
        int duration;
        uint32_t stepMs;
    };
    const Case cases[] = {{0, 30}, {1, 30}, {2, 70}, {20, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Duration " + std::to_string(c.duration) + ", a call every " + std::to_string(c.stepMs) + " ms");
        Vortex v;
        v.set(kDuration, c.duration).begin(37);
        EXPECT_EQ(v.s().waitMs, 1000u * uint32_t(c.duration));
        v.collapse(c.stepMs);
        // collapse() advances the clock once more after the last pass, so a step is taken off to
        // get the time of that pass.
        const uint32_t lastPass = v.clock.ticks() - c.stepMs;
        EXPECT_EQ(v.s().restartTime, lastPass + 1000u * uint32_t(c.duration));
        const std::vector<uint8_t> collapsed = v.pixels();
        const int32_t calls = v.s().callCount;
        int waited = 0;
        while (v.draw() == 42) {
            ASSERT_LE(v.clock.ticks(), v.s().restartTime) << "no restart once the time has passed";
            ASSERT_EQ(v.s().callCount, calls) << "nothing is drawn while waiting";
            v.clock.advance(c.stepMs);
            ++waited;
        }
        EXPECT_GT(v.clock.ticks(), lastPass + 1000u * uint32_t(c.duration));
        // With Duration 1 and 30 ms a call, the waiting calls come 30 to 990 ms after the last
        // pass, 1000 / 30 = 33 of them, and the one at 1020 restarts. With 20 s and 500 ms the
        // 40th call lands exactly on the restart time and still waits.
        EXPECT_EQ(waited, int(1000 * c.duration / c.stepMs)) << "the first call past the time restarts";
        EXPECT_EQ(v.pixels(), collapsed) << "a restart clears nothing";
        EXPECT_EQ(v.s().callCount, 1);
        EXPECT_TRUE(v.s().alive);
        EXPECT_NEAR(v.s().radius, 60.0 - v.s().collapse, 1e-3) << "the new ring starts outside again";
        v.clock.advance(c.stepMs);
        ASSERT_EQ(v.draw(), 42);
        EXPECT_EQ(v.s().callCount, 2);
    }
}

TEST_F(VortexTest, TheRestartTimeHoldsAcrossTheTickWrap) {
    Vortex v;
    v.clock.set(0xFFFFFC18u); // 1000 ms before the wrap
    v.set(kDuration, 2).set(kCollapseRate, 50).begin(41);
    v.collapse(100);
    // The wait of 2000 ms begins no earlier than 1000 ms before the wrap, so it ends at least 1000
    // ms past zero and the stored time is a small number.
    const uint32_t restart = v.s().restartTime;
    EXPECT_LT(restart, 0x00100000u) << "the wait ends past the wrap";
    v.clock.set(restart);
    EXPECT_EQ(v.draw(), 42);
    v.clock.set(restart + 1);
    EXPECT_EQ(v.draw(), 0);
    EXPECT_EQ(v.s().callCount, 1);
}

TEST_F(VortexTest, DurationModMayCarryTheWaitPastTheControlLimit) {
    Vortex v;
    v.set(kDuration, 1500).begin(43);
    EXPECT_EQ(v.s().waitMs, 1500000u);
    v.set(kDuration, -5);
    // Start is called again directly because the wait is worked out there. A negative duration is
    // held at 0: -5000 turned into an unsigned tick count would be a wait of about 49 days.
    v.module->ops.start(*v.module);
    EXPECT_EQ(v.s().waitMs, 0u);
}

TEST_F(VortexTest, ARefusedCallChangesNothing) {
    Vortex v;
    v.set(kDrawStart, 50).set(kDrawStop, 100).begin(47);
    v.calls(3);
    const std::vector<uint8_t> frame = v.pixels();
    // s refers to the live state, so the values to compare are copied out before the refused call;
    // read through s afterwards they would only be compared with themselves.
    const VortexState& s = v.s();
    const float radius = s.radius;
    const int32_t calls = s.callCount, x = v.vertex(5).x;
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(v.draw(), kDrawWindowClosed);
    EXPECT_EQ(s.radius, radius);
    EXPECT_EQ(s.callCount, calls);
    EXPECT_EQ(v.vertex(5).x, x);
    EXPECT_EQ(v.pixels(), frame);
}

TEST_F(VortexTest, MovingControlsReachTheRingEveryCall) {
    Vortex v(640, 480);
    v.moving(kCollapseRate, 7).moving(kFluxAmplitude, 50).moving(kSpasticity, 300).moving(kAmplitude, 30);
    v.moving(kRadiusFlux, 10).moving(kXCenter, 0).moving(kYCenter, 100).moving(kSides, 4);
    v.moving(kXTiling, 3).moving(kYTiling, 2).begin(53);
    std::set<float> divisors, fluxes;
    for (int k = 0; k < 20; ++k) {
        ASSERT_EQ(v.draw(), 42);
        const VortexState& s = v.s();
        EXPECT_EQ(s.collapse, 7.0f) << "a moving Collapse Rate has no random part";
        EXPECT_GE(s.fluxAmplitude, 50.0f);
        EXPECT_LT(s.fluxAmplitude, 51.0f);
        EXPECT_GE(s.turnDivisor, 3.0f);
        EXPECT_LE(s.turnDivisor, 4.0f);
        EXPECT_EQ(s.turnAmplitude, 30 * 0.0033333334f);
        EXPECT_EQ(s.fluxFrequency, 10 * 0.031836994f);
        EXPECT_EQ(s.cx, 0);
        EXPECT_EQ(s.cy, 480);
        EXPECT_EQ(s.sides, 4);
        EXPECT_EQ(s.xTiling, 3);
        EXPECT_EQ(s.yTiling, 2);
        divisors.insert(s.turnDivisor);
        fluxes.insert(s.fluxAmplitude);
    }
    EXPECT_GT(divisors.size(), 10u) << "each call draws a new random part";
    EXPECT_GT(fluxes.size(), 10u);
}

TEST_F(VortexTest, SetControlsAreTakenAtStartOnly) {
    Vortex v;
    v.begin(59);
    const float collapse = v.s().collapse;
    // set() changes the controls alone. Without a source they are not taken up by a draw, so this
    // ring keeps the values it began with.
    v.set(kCollapseRate, 50).set(kXTiling, 4).set(kXCenter, 0);
    ASSERT_EQ(v.draw(), 42);
    EXPECT_EQ(v.s().collapse, collapse);
    EXPECT_EQ(v.s().xTiling, 1);
    EXPECT_EQ(v.s().cx, 48);
}

TEST_F(VortexTest, SoundLevelsBeyondTheRangeStayInsideTheControlLimits) {
    block.setCompanionRunning(1);
    block.setModulesSoundEnabled(1);
    block.setLevelScale(1.0f);
    Vortex v;
    v.set(kDrawStart, 1).set(kDrawStop, 0); // open at any level
    v.source(kXTiling, kSourceLeft).source(kSides, kSourceLeft).source(kCollapseRate, kSourceLeft).begin(61);
    block.setLevelLeft(1000.0f);
    ASSERT_EQ(v.draw(), 42);
    EXPECT_EQ(v.s().xTiling, 20);
    EXPECT_EQ(v.s().sides, 20);
    EXPECT_EQ(v.s().collapse, 50.0f);
    block.setLevelLeft(-1000.0f);
    ASSERT_EQ(v.draw(), 42);
    // The tiling is a divisor when the tile size is worked out, so its lower limit has to be 1 and
    // not 0.
    EXPECT_EQ(v.s().xTiling, 1);
    EXPECT_EQ(v.s().collapse, 1.0f) << "the ring still shrinks, so it always collapses";
}

TEST_F(VortexTest, AStopEndsTheLargestPassBetweenTiles) {
    Vortex v(640, 480);
    v.set(kVertices, 500).set(kXTiling, 20).set(kYTiling, 20).begin(67);
    // 20x20 tiles with 500 bands each come to as many as 200000 polygons in one pass. With the
    // flag already down nothing at all is painted, yet the pass still answers 42 and puts the pen
    // back.
    v.running = 0;
    ASSERT_EQ(v.draw(), 42);
    EXPECT_EQ(v.lit(), 0);
    EXPECT_EQ(v.painter.pen(), gfx::kBlackPen);
    v.running = 1;
    ASSERT_EQ(v.draw(), 42);
    EXPECT_GT(v.lit(), 0);
}

TEST_F(VortexTest, WithoutAFrameTheRingStillRuns) {
    // The configuration program's modules have no frame to draw on.
    Vortex v;
    // Removed before begin(), so start too has to cope without a frame. callCount then goes from 1
    // to 2, which shows that the pass is counted even with nowhere to paint.
    v.module->dc = nullptr;
    v.begin(71);
    ASSERT_EQ(v.draw(), 42);
    EXPECT_EQ(v.s().callCount, 2);
    EXPECT_EQ(v.lit(), 0);
}

// The seeds fix the random parts of the ring, so each run paints the same frames; a random draw
// added, dropped or moved before the last pass can alter both images.
TEST_F(VortexTest, GoldenFrames) {
    {
        // Part way through a collapse: the stripes of a turning spiral round a hole.
        Vortex v;
        v.set(kVertices, 40).set(kSpasticity, 292).set(kAmplitude, 60).begin(1234);
        v.calls(7);
        expectGoldenFrame(v.frame, "vortex_spiral");
    }
    {
        // A whole collapse of a pentagon with rippled corners in mirrored tiles,
        // every other band, the colours reversing every fourth pass.
        Vortex v(160, 120);
        v.set(kXTiling, 2).set(kYTiling, 2).set(kSides, 5).set(kChecker, 1).set(kReverses, 4).set(kType, 0);
        v.set(kVertices, 30).set(kRadiusFlux, 20).set(kFluxAmplitude, 8).set(kCollapseRate, 3).begin(4321);
        v.collapse();
        expectGoldenFrame(v.frame, "vortex_sides_tiles");
    }
}

} // namespace
} // namespace lumio

/*
 * Runs the flow module through a test rig and checks its picture against the records it keeps of
 * its tunnels. Most checks follow one path: set controls, begin, draw one or more calls, then read
 * the state and the frame. The expected picture is redrawn by hand from the same records, using
 * the module's own ring geometry, while two tests recompute that geometry from formulas. The
 * records shift by one slot per call, so which slot a test reads depends on whether a draw has
 * just happened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/tiling.h"
#include "gfx/selection.h"
#include "module_rig.h"
#include "modules/vector/flow.h"
#include "tile_cases.h"

namespace lumio {
namespace {

using namespace flow_slot;

// The default 96 x 72 frame has its centre at 48, 36, and several tests below use those numbers
// directly, so changing the size here means changing them too.
struct Flow : ModuleRig {
    explicit Flow(int w = 96, int h = 72) : ModuleRig(kKindFlow, w, h) {}
    FlowState& s() { return state<FlowState>(); }
    // Slot 0 holds the tunnel that the next call will draw. After a draw that tunnel sits in slot
    // 1, and higher slots are older.
    const FlowFrame& tunnel(int k) { return (*s().frames)[static_cast<size_t>(k)]; }
    // Moves between lo and hi with every call.
    Flow& oscillate(int slot, int32_t lo, int32_t hi) {
        source(slot, kSourceOscFast);
        module->control(slot).rangeLo = lo;
        module->control(slot).rangeHi = hi;
        return *this;
    }
};

using FlowTest = ModuleTest;

// A tunnel drawn by hand from its record: every ring in outline with the
// record's pen, in the given index or, by default, the index of its depth.
void drawTunnelByHand(gfx::Painter& p, const FlowState& s, const FlowFrame& f, int index = 0) {
    // With the null brush selected a polygon leaves its inside untouched, so rings drawn earlier
    // stay visible through later ones.
    const gfx::ScopedBrush hollow(p, gfx::kNullBrush);
    const Rotation3D turn = makeRotation3D(f.angleX, f.angleY, f.angleZ);
    const TileSize tile = tileSize(s.frameW, s.frameH, f.xTiling, f.yTiling);
    for (int32_t ring = 0; ring < f.depth; ++ring) {
        const FlowRing r = flowRing(s, f, turn, ring);
        // Ring 0 gets index 1 by default, which leaves 0 free to mean "no fixed index" in the
        // parameter.
        const gfx::ScopedPen pen(p, gfx::CreatePen(gfx::PenStyle::Solid, f.thickness,
                                                   gfx::paletteIndex(index != 0 ? index : ring + 1)));
        auto polygon = [&p](std::span<const IntPoint> corners) {
            std::vector<gfx::Point> points;
            for (const IntPoint& c : corners) points.push_back({c.x, c.y});
            p.Polygon(points);
        };
        const std::span<const IntPoint> corners(r.corners.data(), static_cast<size_t>(r.count));
        // A count of 0 marks a ring that could not be projected, so there is nothing to outline.
        if (r.count == 0) continue;
        // A single tile bypasses the tiling helper, so tile type and clipping have no influence on
        // it.
        if (f.xTiling == 1 && f.yTiling == 1)
            polygon(corners);
        else
            drawTiledFigure(&p, corners, f.xTiling, f.yTiling, tile.tw, tile.th, f.tileType, s.clipTiles != 0,
                            polygon);
    }
}

// The pixels that the tunnels of frames[from .. to] cover (drawn by hand).
gfx::Surface coverage(Flow& b, int from, int to) {
    gfx::Surface mask(b.frame.width(), b.frame.height());
    gfx::Painter p(mask);
    // One fixed index for all rings is enough, because the mask is only asked whether a pixel is
    // zero or not.
    for (int k = from; k <= to; ++k) drawTunnelByHand(p, b.s(), b.tunnel(k), 1);
    return mask;
}

// Counts in one direction only: a pixel lit in the frame but not in the mask. Pixels missing from
// the frame go unnoticed, which is why callers also check that something is lit.
int litOutside(const gfx::Surface& frame, const gfx::Surface& mask) {
    int outside = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) outside += frame.at(x, y) != 0 && mask.at(x, y) == 0;
    return outside;
}

// After each call the frame may hold only pixels that the remaining records account for. A tunnel
// erased with the wrong shape, pen or position would leave lit pixels outside the mask.
TEST_F(FlowTest, EachCallLeavesOnlyTheTunnelsOfItsTrailAndFreeErasesTheLastOfTrailLengthOne) {
    struct Case {
        const char* what;
        int trail, thickness, xTiling, yTiling, tileType;
        // Rows that stop before these fields have no spin and therefore test the flat form.
        int32_t xRotation = 0, spacing = 25;
        bool live = false; // depth, sides, thickness and spans moving
    };
    const Case cases[] = {
        {"one tunnel moving", 1, 1, 1, 1, 0},
        {"a trail of three, wide pen", 3, 4, 1, 1, 0},
        {"the longest trail", 30, 1, 1, 1, 0},
        {"mirrored tiles", 2, 2, 2, 2, 0},
        {"chequered tiles", 1, 1, 3, 2, 1},
        {"the 3-D form", 2, 2, 1, 1, 0, 30, 4},
        {"depth, sides and spans moving", 2, 2, 1, 1, 0, 0, 25, true},
        {"the 3-D form with depth moving", 1, 1, 1, 1, 0, 40, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flow b;
        b.set(kTrailLength, c.trail).set(kThickness, c.thickness).set(kXTiling, c.xTiling);
        b.set(kYTiling, c.yTiling).set(kTileType, c.tileType).set(kXRotation, c.xRotation);
        b.set(kSpacing, c.spacing).set(kDepth, 12);
        // With these controls moving, a tunnel can only be erased cleanly from the values recorded
        // when it was drawn; the current values would trace a different shape.
        if (c.live) b.oscillate(kDepth, 4, 20).oscillate(kSides, 3, 9).oscillate(kThickness, 1, 3).oscillate(kXSpan, 5, 40);
        b.begin(7);
        // The 20 calls beyond the trail length make every case go through repeated erasing. The
        // longest trail runs 50 calls, for example.
        for (int call = 1; call <= c.trail + 20; ++call) {
            ASSERT_EQ(b.draw(), 0);
            b.clock.advance(30);
            // Until the trail is full there are fewer tunnels than its length. With a trail of 3,
            // call 2 is compared with slots 1 to 2, and call 5 with slots 1 to 3.
            const int younger = std::min(call, c.trail);
            ASSERT_EQ(litOutside(b.frame, coverage(b, 1, younger)), 0) << "call " << call << " left a trace";
            ASSERT_GT(b.lit(), 0) << "call " << call;
        }
        const bool solid = c.xRotation != 0;
        EXPECT_EQ(b.s().solid, solid ? 1 : 0);
        b.end();
        // Only a trail of one is expected to end in an empty frame, since there the last tunnel is
        // the only one left.
        if (c.trail == 1) {
            EXPECT_EQ(b.lit(), 0) << "free erased the last tunnel";
        }
    }
}

TEST_F(FlowTest, RingsAreOutlinesInTheIndexOfTheirDepthWithTheStockObjectsBack) {
    Flow b;
    // Three calls stay far below the trail length of 30, so nothing is erased and the frame must
    // match the redrawn tunnels exactly.
    b.set(kTrailLength, 30).set(kDepth, 12).set(kThickness, 2).begin(11);
    b.run(3);
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    // Goes from the oldest tunnel to the youngest, because where outlines cross the later one
    // decides the pixel.
    for (int k = 3; k >= 1; --k) drawTunnelByHand(p, b.s(), b.tunnel(k));
    EXPECT_EQ(b.pixels(), ModuleRig::pixelsOf(want));
    EXPECT_EQ(b.painter.pen(), gfx::kBlackPen);
    EXPECT_EQ(b.painter.brush(), gfx::kWhiteBrush) << "the null brush is selected for the passes only";
    EXPECT_EQ(b.s().colour, 0) << "the walk starts at 0 in every pass";
    EXPECT_EQ(b.s().colourStep, 1);
}

TEST_F(FlowTest, RingColoursRunFromIndexOneAtTheCentreTo198AtTheDeepestRing) {
    // The 3-D form with no spacing puts all 198 rings at the same depth,
    // concentric and turning with their index: the deepest drawn last.
    Flow b;
    // Rates of 0 keep the sine offsets of all rings equal, and the spin of 1 is what selects the
    // 3-D form.
    b.set(kDepth, 198).set(kSpacing, 0).set(kZRotation, 1).set(kXRate, 0).set(kYRate, 0).set(kTrailLength, 30);
    b.begin(13);
    ASSERT_EQ(b.draw(), 0);
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    drawTunnelByHand(p, b.s(), b.tunnel(1));
    EXPECT_EQ(b.pixels(), ModuleRig::pixelsOf(want)) << "ring i in index i + 1";
    // The deepest ring is ring 197, drawn in index 198, which appears in the frame as pixel value
    // 208.
    EXPECT_GT(b.countValue(10 + 198), 0);
    EXPECT_EQ(b.countValue(10 + 235), 0) << "no ring reaches the top of the walk";
}

TEST_F(FlowTest, FlatRingsSitOnTheWavesAndGrowWithTheirIndex) {
    Flow b;
    b.set(kDepth, 10).set(kSides, 5).begin(17);
    b.run(4);
    const FlowState& s = b.s();
    // The coming tunnel has already received the drift of all four calls, although it has not been
    // drawn itself.
    const FlowFrame& f = b.tunnel(0);
    EXPECT_EQ(s.solid, 0);
    // The span is 20 percent of the frame: 19.2 across and 14.4 down. Truncated, they give max(72
    // + 14, 96 + 19) = 115 for the size below.
    EXPECT_EQ(f.spanX, static_cast<float>(20 * 0.01 * 96));
    EXPECT_EQ(f.spanY, static_cast<float>(20 * 0.01 * 72));
    EXPECT_EQ(s.size, 96.0f + 19.0f) << "max(H + trunc(spanY), W + trunc(spanX))";
    EXPECT_EQ(f.rateX, static_cast<float>(15 * 0.005));
    EXPECT_EQ(f.turnRate, static_cast<float>(1 * 0.0033333334));
    EXPECT_EQ(f.flux, 28.0f);
    EXPECT_EQ(f.spacing, 500);
    // Written as repeated addition so that it rounds in float just as a step-by-step accumulation
    // does; an exact comparison depends on that.
    EXPECT_EQ(f.phaseX, f.rateX + f.rateX + f.rateX + f.rateX) << "four calls of drift";
    for (int ring : {0, 1, 4, 9}) {
        const FlowRing r = flowRing(s, f, Rotation3D{}, ring);
        ASSERT_EQ(r.count, 5);
        const double centreX = 48 + std::trunc(std::sin(ring * f.rateX + f.phaseX) * f.spanX);
        const double centreY = 36 + std::trunc(std::sin(ring * f.rateY + f.phaseY) * f.spanY);
        // The radius grows linearly from 0: ring 4 of 10 has 4 * 115 / 10 = 46, and ring 9 has
        // 103.5, which reaches beyond the frame.
        const double radius = ring * 115.0 / 10;
        const double angle = std::sin(ring / 28.0) + ring * f.turnRate + f.turnPhase;
        for (int v = 0; v < 5; ++v) {
            // Five corners lie 72 degrees apart. The tolerance of one pixel below absorbs the
            // conversion to integer coordinates.
            const double theta = angle + v * 2 * std::numbers::pi / 5;
            EXPECT_NEAR(r.corners[v].x, centreX + radius * std::sin(theta), 1.0) << "ring " << ring << " corner " << v;
            EXPECT_NEAR(r.corners[v].y, centreY + radius * std::cos(theta), 1.0) << "ring " << ring << " corner " << v;
        }
        if (ring == 0) {
            for (int v = 1; v < 5; ++v) EXPECT_EQ(r.corners[v], r.corners[0]) << "ring 0 has no radius";
        }
    }
    // "Depth" 1: the only ring is ring 0, all its corners on the centre.
    Flow one;
    one.set(kDepth, 1).set(kThickness, 3).begin(19);
    ASSERT_EQ(one.draw(), 0);
    // Slot 1 holds what the first call drew, with phases still at 0, so the wave offset is sin(0)
    // = 0 and the ring sits exactly on the centre.
    const FlowRing r = flowRing(one.s(), one.tunnel(1), Rotation3D{}, 0);
    for (int v = 0; v < r.count; ++v) EXPECT_EQ(r.corners[v], (IntPoint{48, 36}));
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x)
            if (one.frame.at(x, y) != 0) {
                // All corners coincide, so only the pen of width 3 gives the ring any extent, and
                // two pixels each way leave room for it.
                EXPECT_TRUE(std::abs(x - 48) <= 2 && std::abs(y - 36) <= 2) << x << "," << y;
            }
}

// Compares the projected corners with a perspective computation written out here, and checks that
// a ring which cannot be projected reports no corners at all.
TEST_F(FlowTest, TheSolidFormPlacesRingsAlongZAndDropsWhatItCannotProject) {
    struct Case {
        const char* what;
        int depth, spacing;
        std::vector<int> dropped; // the other rings are drawn
    };
    // At 640 x 480 the rings have the radius (640 + 128) / 3 = 256 and the
    // camera sits at z = -500 with a focal length of 400.
    const Case cases[] = {
        {"rings behind the camera", 10, 100, {0, 1, 2, 3, 4}},
        {"a ring 10 units in front projects past 8192", 49, 1, {0}},
        {"no spacing: all at z = 0", 6, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flow b(640, 480);
        b.set(kDepth, c.depth).set(kSpacing, c.spacing).set(kYRotation, -5).set(kXRate, 40).begin(23);
        const FlowState& s = b.s();
        ASSERT_EQ(s.solid, 1);
        EXPECT_EQ(s.camera.camZ, -500.0);
        EXPECT_EQ(s.camera.focal, 400.0);
        // No draw may come before this, because the default rotation and the formulas without
        // phases below hold only for the start record.
        const FlowFrame& f = b.tunnel(0); // unturned until the first call
        for (int ring = 0; ring < c.depth; ++ring) {
            const FlowRing r = flowRing(s, f, Rotation3D{}, ring);
            const bool dropped = std::find(c.dropped.begin(), c.dropped.end(), ring) != c.dropped.end();
            ASSERT_EQ(r.count, dropped ? 0 : 5) << "ring " << ring;
            if (dropped) continue;
            // Centres the row of rings on z = 0, with 20 units of depth for each step of the
            // spacing control.
            const double z = ring * c.spacing * 20 - c.depth * c.spacing * 20 / 2;
            const double offsetX = std::trunc(std::sin(ring * f.rateX) * f.spanX);
            const double offsetY = std::trunc(std::sin(ring * f.rateY) * f.spanY);
            const double angle = std::sin(ring / 28.0) + ring * f.turnRate;
            const double scale = 400.0 / (z + 500.0);
            for (int v = 0; v < 5; ++v) {
                const double theta = angle + v * 2 * std::numbers::pi / 5;
                const double x = offsetX + std::trunc(256.0 * std::sin(theta));
                const double y = offsetY + std::trunc(256.0 * std::cos(theta));
                // Offsets and corners are truncated before projection, so their error grows with
                // the scale; a fixed tolerance would fail for rings close to the camera.
                EXPECT_NEAR(r.corners[v].x, 320 + x * scale, 1.0 + scale) << "ring " << ring << " corner " << v;
                // The sign differs from the line for x because y points up in space but down in
                // the frame.
                EXPECT_NEAR(r.corners[v].y, 240 - y * scale, 1.0 + scale) << "ring " << ring << " corner " << v;
            }
        }
    }
}

TEST_F(FlowTest, TheFormIsChosenAtStartFromTheSpins) {
    // A spin that moves from 0 later on keeps the flat form: the picture is
    // that of no spin at all, whatever "Spacing" says.
    std::vector<uint8_t> frames[2];
    for (int k = 0; k < 2; ++k) {
        Flow b;
        b.set(kSpacing, 80).set(kTrailLength, 2);
        if (k == 1) b.oscillate(kXRotation, 0, 100);
        b.begin(29);
        EXPECT_EQ(b.module->control(kXRotation).value, 0) << "the start evaluation sits at the low end";
        EXPECT_EQ(b.s().solid, 0);
        b.run(6, 30);
        if (k == 1) {
            // Shows that the spin really moved. Without this, equal pictures could simply mean
            // that the oscillator stood still.
            EXPECT_NE(b.s().spinX, 0.0f);
            EXPECT_NE(b.tunnel(0).angleX, 0.0f);
        }
        frames[k] = b.pixels();
    }
    EXPECT_EQ(frames[0], frames[1]);
    // Any spin above a tenth of a milliradian picks the 3-D form.
    for (int slot : {kXRotation, kYRotation, kZRotation}) {
        Flow b;
        // A negative spin counts as well, so the choice depends on its size and not on its sign.
        b.set(slot, -1).begin(31);
        EXPECT_EQ(b.s().solid, 1) << "slot " << slot;
    }
}

TEST_F(FlowTest, ClippedTilesShowTheTunnelWhereTheTileTypeAdmitsIt) {
    for (const TileCase& c : clippedTileCases()) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType) + ", " + std::to_string(c.cx) + " x " +
                     std::to_string(c.cy));
        Flow b;
        b.set(kTileType, c.tileType).set(kXTiling, c.cx).set(kYTiling, c.cy).set(kTrailLength, 30).begin(37);
        // The long trail keeps all three tunnels in the frame, so no erasing disturbs the
        // comparison between tiles.
        b.run(3);
        expectTilesShown(b.frame, c.cx, c.cy, c.lit, c.same);
    }
    // Unclipped, the outer rings reach into the tiles the chequer leaves
    // empty; without tiling the chequer plays no part at all.
    Flow unclipped;
    unclipped.set(kTileType, 1).set(kXTiling, 2).set(kYTiling, 2).set(kClipTiles, 0).begin(37);
    ASSERT_EQ(unclipped.draw(), 0);
    int inEmptyTiles = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x) inEmptyTiles += ((x / 48 + y / 36) % 2 == 0) && unclipped.frame.at(x, y) != 0;
    EXPECT_GT(inEmptyTiles, 0);
    Flow single;
    // The only tile is column 0, row 0, which the chequer would leave empty, so any lit pixel
    // proves that the tile type is ignored.
    single.set(kTileType, 1).begin(37);
    ASSERT_EQ(single.draw(), 0);
    EXPECT_GT(single.lit(), 0);
}

TEST_F(FlowTest, DurationErasesOnlyTheOldestTunnelAndStartsAnEmptyRing) {
    struct Case {
        int trail;
    };
    for (const Case c : {Case{1}, Case{3}}) {
        SCOPED_TRACE("trail " + std::to_string(c.trail));
        Flow b;
        b.set(kDuration, 1).set(kTrailLength, c.trail).set(kThickness, 2).begin(41);
        const uint32_t t0 = b.clock.ticks();
        EXPECT_EQ(b.s().restartTime, t0 + 1000);
        // Brings the run close to its end with several tunnels drawn; the clock is then set to the
        // exact tick, so the boundary does not depend on how the rig steps time.
        b.run(5, 200);
        b.clock.set(t0 + 1000);
        ASSERT_EQ(b.draw(), 0);
        EXPECT_NE(b.tunnel(0).phaseX, 0.0f) << "no restart while the tick equals the restart time";
        // The restarting call draws frames[0] and erases, besides its own
        // trail end, the oldest tunnel that would still be shown.
        const gfx::Surface younger = coverage(b, 0, c.trail - 2);
        b.clock.set(t0 + 1001);
        ASSERT_EQ(b.draw(), 0);
        EXPECT_EQ(litOutside(b.frame, younger), 0);
        if (c.trail == 1) {
            EXPECT_EQ(b.lit(), 0);
        } else {
            EXPECT_GT(b.lit(), 0) << "the younger tunnels stay";
        }
        const FlowState& s = b.s();
        // The new period counts from the tick of the restarting call, t0 + 1001, and not from the
        // time at which the old one was due.
        EXPECT_EQ(s.restartTime, t0 + 2001);
        EXPECT_EQ(b.tunnel(0).phaseX, 0.0f);
        EXPECT_EQ(b.tunnel(0).depth, 32);
        // A depth of 0 marks an empty slot: it has no rings, so erasing it touches no pixel. The
        // last check of this test relies on that.
        for (int k = 1; k < kFlowFrameSlots; ++k) ASSERT_EQ(b.tunnel(k).depth, 0) << "slot " << k;
        const std::vector<uint8_t> before = b.pixels();
        ASSERT_EQ(b.draw(), 0);
        for (size_t p = 0; p < before.size(); ++p)
            if (before[p] != 0 && b.pixels()[p] == 0) {
                ADD_FAILURE() << "the first call after a start erased pixel " << p;
                break;
            }
    }
}

// Both passes draw the same four calls and differ only in the running flag at the moment of
// freeing.
TEST_F(FlowTest, FreeErasesOnlyWhileTheDisplayRuns) {
    for (int running : {1, 0}) {
        Flow b;
        b.begin(43);
        b.run(4);
        const std::vector<uint8_t> before = b.pixels();
        b.running = running;
        b.end();
        if (running) {
            EXPECT_EQ(b.lit(), 0);
        } else {
            EXPECT_EQ(b.pixels(), before);
        }
    }
}

TEST_F(FlowTest, LiveControlsMoveTheComingTunnelAndTheRingKeepsWhatEachCallDrew) {
    Flow b;
    b.oscillate(kSides, 3, 12).oscillate(kDepth, 5, 40).oscillate(kSpacing, 0, 100).source(kYRate, kSourceNoise);
    b.set(kTrailLength, 30).begin(47);
    // Read after the start and compared again after the loop, to show that live values go into the
    // tunnel records and are not written back to the control.
    const int32_t depth = b.module->control(kDepth).value;
    std::set<int32_t> sides, depths, spacings;
    std::set<float> rates;
    std::vector<int32_t> drawnDepths;
    for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(b.draw(), 0);
        // The draw has just shifted the records, so slot 1 is the tunnel that this call put on the
        // frame.
        const FlowFrame& drawn = b.tunnel(1);
        sides.insert(drawn.sides);
        depths.insert(drawn.depth);
        drawnDepths.push_back(drawn.depth);
        spacings.insert(drawn.spacing);
        rates.insert(drawn.rateY);
        EXPECT_EQ(drawn.thickness, 1) << "a Set control keeps its start value";
        EXPECT_EQ(drawn.spacing % 20, 0);
    }
    EXPECT_GE(sides.size(), 3u);
    EXPECT_GE(depths.size(), 3u);
    EXPECT_GE(spacings.size(), 3u);
    EXPECT_GE(rates.size(), 10u);
    EXPECT_EQ(b.module->control(kDepth).value, depth);
    // Slot 1 matches the last call, index 39, slot 2 matches index 38, and so on. The loop above
    // must make at least kFlowTrailMax calls, or 40 - k would turn negative and wrap to a huge
    // index.
    for (int k = 1; k <= kFlowTrailMax; ++k) EXPECT_EQ(b.tunnel(k).depth, drawnDepths[static_cast<size_t>(40 - k)]);
}

TEST_F(FlowTest, ARefusedCallChangesNothing) {
    Flow b;
    b.set(kDrawStart, 50).set(kDrawStop, 100).set(kTrailLength, 3).begin(53);
    b.run(5);
    // Has to be a copy, since a reference would follow the state and compare it with itself.
    const FlowFrames frames = *b.s().frames;
    const std::vector<uint8_t> frame = b.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(b.draw(), kDrawWindowClosed);
    for (int k = 0; k < kFlowFrameSlots; ++k) {
        EXPECT_EQ(frames[static_cast<size_t>(k)].phaseX, b.tunnel(k).phaseX) << "slot " << k;
        EXPECT_EQ(frames[static_cast<size_t>(k)].depth, b.tunnel(k).depth) << "slot " << k;
    }
    EXPECT_EQ(b.pixels(), frame);
}

TEST_F(FlowTest, WithoutAStateEveryOperationDoesNothing) {
    Flow b;
    seedRandom(1);
    // The rig's begin is left out on purpose, and the operations are called directly so that each
    // one meets a module that has no state.
    EXPECT_EQ(b.module->ops.start(*b.module), 0);
    EXPECT_EQ(b.draw(), 0);
    EXPECT_EQ(b.module->ops.free(*b.module), 0);
    EXPECT_EQ(b.lit(), 0);
}

TEST_F(FlowTest, AStoppedDisplayDrawsNothingMoreEvenAtTheControlsLimits) {
    Flow b(64, 48);
    for (ControlSlot& c : b.module->controls)
        if (c.defined) c.value = c.absMax;
    // Undoes the maximum for the start of the draw window, so that the call is not refused before
    // it gets to the painting.
    b.set(kDrawStart, 0).begin(59);
    b.running = 0;
    b.painter.setWorkBudget(-1);
    ASSERT_EQ(b.draw(), 0); // 79,200 polygons
    EXPECT_EQ(b.painter.workDone(), 0) << "the painter was still called";
    EXPECT_EQ(b.lit(), 0);
    // The phase has drifted, which distinguishes a call that ran without painting from one that
    // returned early.
    EXPECT_NE(b.tunnel(0).phaseX, 0.0f) << "the call itself went ahead";
}

// Guards the whole picture against unintended change: one frame of the flat form, and one that
// combines the 3-D form with tiles, a trail and a wider pen. The size, the controls, the number
// given to begin and the calls all shape the result, so altering any of them calls for a new
// reference frame.
TEST_F(FlowTest, GoldenFrames) {
    {
        Flow b(160, 120);
        b.set(kSides, 6).set(kDepth, 24).begin(1234);
        b.run(40, 30);
        expectGoldenFrame(b.frame, "flow_flat");
    }
    {
        Flow b(160, 120);
        b.set(kXRotation, 25).set(kYRotation, -15).set(kSpacing, 10).set(kTrailLength, 4).set(kXTiling, 2);
        b.set(kYTiling, 2).set(kThickness, 2).begin(4321);
        b.run(8, 30);
        expectGoldenFrame(b.frame, "flow_solid_tiles");
    }
}

} // namespace
} // namespace lumio

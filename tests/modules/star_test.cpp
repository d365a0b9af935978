/*
 * Runs the kKindStar module, a field of 3D points flying towards a camera and drawn as streaks, in
 * a rig and compares its state and pixels with values worked out here. A test sets controls, calls
 * begin() with a random seed and only then overrides single stars through placeOnly(), since
 * starting places the whole field. draw() moves, turns, projects and strokes the stars. Several
 * pixel checks paint the expected strokes by hand on a second surface of the same size, so colour,
 * rounding and stroke direction have to match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/star.h"

namespace lumio {
namespace {

using namespace star_slot;

// Start positions recomputed with this factor are compared for exact equality, so it has to match
// the one used when the field is placed; a rounder value would fail.
constexpr double kRandUnit = 0.000030518509;

struct Star : ModuleRig {
    explicit Star(int w = 96, int h = 72) : ModuleRig(kKindStar, w, h) {}
    StarState& s() { return state<StarState>(); }
    StarPoint& point(int k) { return s().points[static_cast<std::size_t>(k)]; }
    // A source whose range is one value: "Noise" over v..v answers v every call.
    Star& moving(int slot, int32_t value) {
        source(slot, kSourceNoise);
        module->control(slot).rangeLo = module->control(slot).rangeHi = value;
        return *this;
    }
    // One star at a chosen place, last seen on screen at `seen`.
    void placeOnly(const Point3D& position, gfx::Point seen) {
        // Call after begin(), which fills in the positions and last places itself. The other stars
        // are left as they are, so a test that counts lit pixels has to run one star or silence
        // the rest.
        StarPoint& p = point(0);
        p.position = position;
        p.sx = seen.x;
        p.sy = seen.y;
    }
};

using StarTest = ModuleTest;

// A plain one-pixel stroke as the brush draws it: from the new place back
// towards the old, a vertical one leaning a pixel right.
void plainStroke(gfx::Painter& p, gfx::Point to, gfx::Point from) {
    // For a stroke between (48, 10) and the new place (48, 36) the pen starts at (49, 36) and goes
    // back to (48, 10); any stroke that is not vertical starts exactly at the new place.
    p.MoveToEx(to.x == from.x ? to.x + 1 : to.x, to.y);
    p.LineTo(from.x, from.y);
}

TEST_F(StarTest, StartPlacesTheFieldInABoxOrTheTunnelOnARing) {
    struct Case {
        int stars, w, h;
    };
    // Zero stars selects the tunnel, which has 20 stars whatever the frame. The 1x1 frame is the
    // smallest case: its halves shift down to 0, so the box no longer lies evenly around the
    // origin but runs from 0 to 4 on x and y.
    const Case cases[] = {{20, 96, 72}, {1, 96, 72}, {99, 640, 480}, {0, 96, 72}, {0, 640, 480}, {7, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars on " + std::to_string(c.w) + "x" + std::to_string(c.h));
        Star st(c.w, c.h);
        st.set(kStars, c.stars).set(kSpeed, 10).begin(5);
        const StarState& s = st.s();
        const bool tunnel = c.stars == 0;
        EXPECT_EQ(s.tunnel, tunnel);
        EXPECT_EQ(s.starCount, tunnel ? 20 : c.stars);
        EXPECT_EQ(s.colour, 0);
        EXPECT_EQ(s.brush.spacing, 10 / 3 + 3);
        EXPECT_EQ(s.camera.viewWidth, c.w);
        EXPECT_EQ(s.camera.halfHeight, c.h / 2.0);
        EXPECT_EQ(s.halfW, c.w >> 1);
        const int halfW = c.w >> 1, halfH = c.h >> 1;
        for (int k = 0; k < s.starCount; ++k) {
            const Point3D& p = s.points[static_cast<std::size_t>(k)].position;
            if (tunnel) {
                EXPECT_NEAR(std::hypot(p.x, p.y), 90.0, 1e-9) << k;
                EXPECT_TRUE(p.z >= 200.0 && p.z <= 350.0) << k;
            } else {
                EXPECT_TRUE(p.x >= -4.0 * halfW && p.x <= 4.0 * c.w - 4 * halfW) << k;
                EXPECT_TRUE(p.y >= -4.0 * halfH && p.y <= 4.0 * c.h - 4 * halfH) << k;
                EXPECT_TRUE(p.z >= 0.0 && p.z <= 4.0 * c.w) << k;
            }
            int32_t sx = -1, sy = -1;
            projectPoint(s.camera, p, sx, sy);
            EXPECT_EQ(s.points[static_cast<std::size_t>(k)].sx, sx) << k;
            EXPECT_EQ(s.points[static_cast<std::size_t>(k)].sy, sy) << k;
        }
    }
    // After the brush's five draws, the last point is placed first, three draws each.
    Star st(96, 72);
    st.set(kStars, 3).begin(77);
    // Reseeding with the seed given to begin() replays the same rand() sequence, so the draws made
    // at start can be repeated here in step.
    seedRandom(77);
    for (int k = 0; k < 5; ++k) rand();
    const double r1 = rand() * kRandUnit, r2 = rand() * kRandUnit, r3 = rand() * kRandUnit;
    EXPECT_EQ(st.point(2).position, (Point3D{r1 * 384 - 192, r2 * 288 - 144, r3 * 384}));
    Star tunnel(96, 72);
    tunnel.set(kStars, 0).begin(78);
    seedRandom(78);
    for (int k = 0; k < 5; ++k) rand();
    // A tunnel star takes two draws, angle then depth. The angle is narrowed to float before sin
    // and cos; kept in double it would miss the 1e-12 tolerance.
    const auto a = static_cast<float>(rand() * kRandUnit * 6.28);
    const double z = rand() * kRandUnit * 150 + 200;
    EXPECT_NEAR(tunnel.point(19).position.x, std::sin(double{a}) * 90, 1e-12);
    EXPECT_NEAR(tunnel.point(19).position.y, std::cos(double{a}) * 90, 1e-12);
    EXPECT_EQ(tunnel.point(19).position.z, z);
}

TEST_F(StarTest, AStreakStartsOnlyFromAPlaceStrictlyInsideTheFrame) {
    // The star flies along the camera axis, so it lands on the centre (48, 36).
    struct Case {
        gfx::Point seen;
        bool drawn;
    };
    // Only 1 to 95 across and 1 to 71 down count as inside, so column 0, row 0, column 96 and row
    // 72 each suppress the streak, as do places well outside the frame.
    const Case cases[] = {
        {{0, 30}, false}, {{1, 30}, true},   {{95, 30}, true},  {{96, 30}, false}, {{20, 0}, false},
        {{20, 1}, true},  {{20, 71}, true},  {{20, 72}, false}, {{-7, 30}, false}, {{48, 10}, true},
        {{0, 0}, false},  {{200, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seen at " + std::to_string(c.seen.x) + "," + std::to_string(c.seen.y));
        Star st;
        st.set(kStars, 1).begin(3);
        st.placeOnly({0, 0, 100}, c.seen);
        ASSERT_EQ(st.draw(), 0);
        EXPECT_EQ(st.point(0).sx, 48);
        EXPECT_EQ(st.point(0).sy, 36);
        gfx::Surface want(96, 72);
        gfx::Painter p(want);
        // The colour steps before the stroke, from 0 at start to 1, hence palette index 1 for a
        // first call.
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::paletteIndex(1)));
        if (c.drawn) plainStroke(p, {48, 36}, c.seen);
        EXPECT_EQ(st.pixels(), ModuleRig::pixelsOf(want));
    }
}

TEST_F(StarTest, AStarThatPassesTheCameraIsBornAgainWithoutAStreak) {
    // The camera sits at z = -125 and rejects what comes within 10 of it.
    struct Case {
        double z;
        int speed;
        bool reborn;
        bool tunnel;
    };
    // The step is taken before the distance is judged: -105.5 - 10 = -115.5 lies 9.5 in front of
    // the camera and is rejected, and -60 - 60 = -120 lies 5 in front. -300 is already behind it,
    // so negative distances have to be caught too.
    const Case cases[] = {
        {-105.0, 10, false, false}, // lands on -115: exactly 10 in front
        {-105.5, 10, true, false},  {-60.0, 60, true, false}, {-300.0, 1, true, false},
        {-110.0, 6, true, true},    {-100.0, 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("z " + std::to_string(c.z) + " speed " + std::to_string(c.speed));
        Star st;
        st.set(kStars, c.tunnel ? 0 : 1).set(kSpeed, c.speed).begin(9);
        // The tunnel's other stars were last seen on the frame's edge: no streaks of theirs.
        for (int k = 1; k < st.s().starCount; ++k) st.point(k).sx = st.point(k).sy = 0;
        st.placeOnly({1, 1, c.z}, {30, 30});
        ASSERT_EQ(st.draw(), 0);
        const StarPoint& p = st.point(0);
        if (c.reborn) {
            EXPECT_EQ(st.lit(), 0) << "no streak for the reborn star";
            // A reborn star gets a fresh place, at depth 0 or more in the box and 200 or more in
            // the tunnel. Its screen place is projected anew, so the next streak does not reach
            // back to where the old star was.
            EXPECT_GE(p.position.z, c.tunnel ? 200.0 : 0.0);
            int32_t sx = -1, sy = -1;
            projectPoint(st.s().camera, p.position, sx, sy);
            EXPECT_EQ(p.sx, sx);
            EXPECT_EQ(p.sy, sy);
        } else {
            EXPECT_EQ(p.position.z, c.z - c.speed);
            EXPECT_GT(st.countValue(11), 0) << "the streak of a star 10 or more in front";
        }
    }
}

TEST_F(StarTest, SymmetryCopiesTurnTheStreakAboutTheFrameCentre) {
    struct Case {
        int symmetry;
        float step;
    };
    const Case cases[] = {{1, 0.0f}, {2, static_cast<float>(6.2832 / 2)}, {4, static_cast<float>(6.2832 / 4)},
                          {7, static_cast<float>(6.2832 / 7)}};
    for (const Case& c : cases) {
        SCOPED_TRACE("symmetry " + std::to_string(c.symmetry));
        Star st;
        st.set(kStars, 1).set(kSymmetry, c.symmetry).begin(11);
        if (c.symmetry > 1) {
            EXPECT_EQ(st.s().copyStep, c.step);
        }
        const gfx::Point seen{70, 20};
        st.placeOnly({10, 10, 75}, seen);
        ASSERT_EQ(st.draw(), 0);
        const gfx::Point now{st.point(0).sx, st.point(0).sy};
        EXPECT_EQ(now, (gfx::Point{58, 25}));
        gfx::Surface want(96, 72);
        gfx::Painter p(want);
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::paletteIndex(1)));
        for (int j = 0; j < c.symmetry; ++j) {
            // Both ends are turned as offsets from the centre, (10, -11) and (22, -16) for copy 0.
            // Each copy starts again from the unturned ends, so integer rounding does not build up
            // from copy to copy.
            IntPoint a{now.x - 48, now.y - 36}, b{seen.x - 48, seen.y - 36};
            rotatePointInt(a, static_cast<float>(j) * c.step);
            rotatePointInt(b, static_cast<float>(j) * c.step);
            plainStroke(p, {a.x + 48, a.y + 36}, {b.x + 48, b.y + 36});
        }
        EXPECT_EQ(st.pixels(), ModuleRig::pixelsOf(want));
    }
}

TEST_F(StarTest, TiledStrokesShrinkTheBrushAndPlaceBothEndsInEveryAdmittedTile) {
    struct Case {
        int xTiling, yTiling, tileType;
        float radius; // the stamps' radius after the division
    };
    // The expected radii follow 8 divided by the integer mean of the two tilings: 2x1 gives 3 / 2
    // = 1 and keeps 8, 1x3 gives 4 / 2 = 2 and so 4, and 3x3 gives 8 / 3.
    const Case cases[] = {
        {1, 1, 0, 8.0f}, {2, 2, 0, 4.0f}, {2, 1, 0, 8.0f}, {3, 2, 1, 4.0f}, {2, 3, 2, 4.0f},
        {4, 4, 4, 2.0f}, {3, 3, 5, 8.0f / 3}, {2, 2, 3, 4.0f}, {1, 3, 4, 4.0f},
    };
    // The far end reaches past the tile edges: nothing is clipped.
    const IntPoint from{40, 30}, to{90, 66};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xTiling) + "x" + std::to_string(c.yTiling) + " type " +
                     std::to_string(c.tileType));
        Star st;
        st.begin(13);
        gfx::Surface want(96, 72);
        gfx::Painter hand(want);
        ShapeBrush brush;
        shapeBrushInit(brush, &st.painter, {4, 0, 0}, 11, 5, {8, 0, 0}, {0.3f, 0, 0});
        // Copied before anything is stroked, so both brushes start from the same settings. The
        // copy then gets its own surface and the already divided radius, because the hand-placed
        // strokes below bypass the tiling code.
        ShapeBrush byHand = brush;
        byHand.surface = &hand;
        byHand.size[0] = c.radius;
        {
            const ScopedShapeBrush a(brush, gfx::paletteIndex(5));
            drawTiledStroke(*st.module, brush, {c.xTiling, c.yTiling, c.tileType}, from, to);
        }
        const ScopedShapeBrush b(byHand, gfx::paletteIndex(5));
        const int tw = 96 / c.xTiling, th = 72 / c.yTiling;
        const bool mirrorColumns = c.tileType != 3 && c.tileType != 4;
        const bool mirrorRows = c.tileType != 3 && c.tileType != 5;
        int admitted = 0;
        for (int n = 0; n < c.xTiling; ++n)
            for (int i = 0; i < c.yTiling; ++i) {
                if ((c.tileType == 1 && (n + i) % 2 == 0) || (c.tileType == 2 && (n + i) % 2 == 1)) continue;
                ++admitted;
                auto place = [&](IntPoint q) {
                    const int xs = q.x / c.xTiling, ys = q.y / c.yTiling;
                    // The place is divided first and mirrored after: in a 2x2 tiling with mirrored
                    // columns, x = 90 becomes 45, and column 1 puts it at 48 * 2 - 45 = 51 rather
                    // than 93.
                    return IntPoint{mirrorColumns && n % 2 ? tw * (n + 1) - xs : xs + tw * n,
                                    mirrorRows && i % 2 ? th * (i + 1) - ys : ys + th * i};
                };
                const IntPoint a = place(to), z = place(from);
                shapeBrushStroke(byHand, a.x, a.y, z.x, z.y);
            }
        // Without an admitted tile both frames would be blank and the comparison would prove
        // nothing.
        EXPECT_GT(admitted, 0);
        EXPECT_EQ(st.pixels(), ModuleRig::pixelsOf(want));
    }
}

TEST_F(StarTest, TheColourRunsUpTheWholePaletteAndStartsAgainAtZero) {
    Star st(16, 12);
    st.set(kStars, 1).begin(17);
    std::vector<int> walk;
    for (int k = 0; k < 238; ++k) {
        ASSERT_EQ(st.draw(), 0);
        walk.push_back(st.s().colour);
    }
    // The colour counts drawn calls: the first 235 climb from 1 to 235 and call 236 wraps to 0, so
    // the cycle has 236 entries.
    for (int k = 0; k < 235; ++k) EXPECT_EQ(walk[static_cast<std::size_t>(k)], k + 1);
    EXPECT_EQ(walk[235], 0);
    EXPECT_EQ(walk[236], 1);
    EXPECT_EQ(walk[237], 2);
}

TEST_F(StarTest, MovingControlsReachTheFieldAndTheBrushButNotTheSpacing) {
    Star st;
    st.set(kType, 4).set(kSides, 5).set(kDiameter, 9).set(kRotation, 10).begin(19);
    const ShapeBrush atStart = st.s().brush;
    st.moving(kSpeed, 9).moving(kXRevolve, 50).moving(kZRevolve, -99).moving(kXTiling, 3).moving(kYTiling, 2);
    st.moving(kSymmetry, 5).moving(kDiameter, 7).moving(kRotation, -20).moving(kDiameter3, 30);
    ASSERT_EQ(st.draw(), 0);
    const StarState& s = st.s();
    EXPECT_EQ(s.speed, 9);
    // Spacing from the set speed of 4 is 4 / 3 + 3 = 4 in integers; the moving speed of 9 would
    // have made it 6.
    EXPECT_EQ(s.brush.spacing, 4 / 3 + 3) << "the stamp spacing stays as it was at start";
    EXPECT_EQ(s.revolveX, 50 * 0.0004);
    EXPECT_EQ(s.revolveY, 0.0);
    EXPECT_EQ(s.revolveZ, -99 * 0.0004);
    EXPECT_EQ(s.tiling.xTiling, 3);
    EXPECT_EQ(s.tiling.yTiling, 2);
    EXPECT_EQ(s.symmetry, 5);
    EXPECT_EQ(s.copyStep, static_cast<float>(6.2832 / 5));
    EXPECT_EQ(s.diameters, (std::array<int32_t, 3>{7, 1, 30}));
    EXPECT_EQ(s.brush.size[0], 7.0f);
    EXPECT_EQ(s.brush.size[1], atStart.size[1]) << "a level whose diameter is set keeps its derived size";
    EXPECT_EQ(s.brush.size[2], 30.0f);
    const float spin = static_cast<float>(-20 * 0.007);
    EXPECT_EQ(s.brush.spin[0], spin);
    EXPECT_EQ(s.brush.spin[1], atStart.spin[1]);
    // The stamps turned once, by the spins of this call.
    EXPECT_EQ(s.brush.angle[0], atStart.angle[0] + spin);
    EXPECT_EQ(s.brush.angle[1], atStart.angle[1] + atStart.spin[1]);
    // Values from a source go into the module's state only; the controls still hold what they held
    // before the draw.
    EXPECT_EQ(st.module->control(kSpeed).value, 4);
    EXPECT_EQ(st.module->control(kDiameter).value, 9);
}

TEST_F(StarTest, TheFieldTurnsAboutZThenXThenY) {
    Star st;
    st.set(kStars, 2).set(kXRevolve, 30).set(kYRevolve, -70).set(kZRevolve, 99).set(kSpeed, 3).begin(23);
    Point3D p = st.point(1).position;
    ASSERT_EQ(st.draw(), 0);
    // The step towards the camera comes before the turn; the other order would give different
    // coordinates. The result is compared exactly, and a start depth of 0 or more keeps this star
    // too far from the camera to be reborn.
    p.z -= 3;
    rotatePoint3D(p, 30 * 0.0004, -70 * 0.0004, 99 * 0.0004);
    EXPECT_EQ(st.point(1).position, p);
}

TEST_F(StarTest, ARefusedCallChangesNothingAndNothingEverRestarts) {
    Star st;
    st.set(kStars, 30).set(kDrawStart, 50).set(kDrawStop, 100).begin(29);
    st.run(5, 600000); // ten minutes a call: no "Duration" to run out
    // Start sets the colour to 0, so 5 after five calls shows that each one drew and none
    // restarted the field.
    EXPECT_EQ(st.s().colour, 5);
    const auto points = st.s().points;
    const std::vector<uint8_t> frame = st.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(st.draw(), kDrawWindowClosed);
    EXPECT_EQ(st.s().colour, 5);
    for (int k = 0; k < 30; ++k) EXPECT_EQ(st.point(k).position, points[static_cast<std::size_t>(k)].position);
    EXPECT_EQ(st.pixels(), frame);
}

TEST_F(StarTest, AStoppedDisplayGetsNoMoreStrokes) {
    // The most a call can ask for: every stroke, stamp and copy at its limit.
    Star st(160, 120);
    for (auto [slot, value] : {std::pair{kStars, 99}, {kSymmetry, 128}, {kXTiling, 20}, {kYTiling, 20},
                               {kType, 17}, {kSides, 10}, {kSides2, 10}, {kSides3, 10}, {kDiameter, 320},
                               {kDiameter2, 320}, {kDiameter3, 320}})
        st.set(slot, value);
    st.begin(31);
    // Cleared after begin(), so the field is placed normally and only the drawing meets the stop.
    // The brush holds the address of this flag rather than a copy, which lets it notice a change
    // in the middle of a stroke.
    st.running = 0;
    ASSERT_EQ(st.draw(), 0);
    EXPECT_EQ(st.lit(), 0);
    EXPECT_EQ(st.s().brush.runFlag, &st.running) << "a stroke under way stops too";
}

TEST_F(StarTest, WithoutAFrameOrAStateNothingIsTouched) {
    ModuleLists lists; // the configuration program: no frame, zero size
    ModuleContext* m = addModule(lists, kKindStar);
    ASSERT_NE(m, nullptr);
    m->ops.allocate(*m);
    m->ops.start(*m);
    EXPECT_EQ(m->ops.draw(*m), 0);
    EXPECT_EQ(m->ops.free(*m), 0);
    // The start and draw that follow meet this null pointer and have to return without using it.
    EXPECT_EQ(m->state, nullptr);
    m->ops.start(*m); // between free and allocate: nothing to start or draw
    EXPECT_EQ(m->ops.draw(*m), 0);
}

// These frames depend on the seed and on the number and order of random draws, so taking one value
// more or less at start or at a rebirth alters them even where each stroke is right.
TEST_F(StarTest, GoldenFrames) {
    {
        // Pentagons of pentagons streaming out of a turning field.
        Star st;
        st.set(kStars, 40).set(kType, 3).set(kSides, 5).set(kDiameter, 6).set(kSpeed, 12);
        st.set(kZRevolve, 60).set(kXRevolve, 20).begin(1234);
        st.run(40, 20);
        expectGoldenFrame(st.frame, "star_field");
    }
    {
        // The tunnel in four copies and mirrored tiles, outlined triangles.
        Star st;
        st.set(kStars, 0).set(kSymmetry, 4).set(kXTiling, 2).set(kYTiling, 2).set(kType, 11);
        st.set(kSides, 3).set(kDiameter, 4).set(kSpeed, 7).set(kZRevolve, -40).begin(4321);
        st.run(50, 20);
        expectGoldenFrame(st.frame, "star_tunnel_tiles");
    }
}

} // namespace
} // namespace lumio

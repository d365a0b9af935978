/*
 * Drives the cyclic module on small frames and checks its state and its pixels. A test sets
 * controls, calls begin with a seed, draws a number of calls while the clock moves on, and reads
 * the result. A live set of objects leads and an eraser set repeats the recorded path a trail
 * later, so picture tests look both for strokes that are missing and for strokes that should be
 * gone. Some tests redraw one call by hand from its recorded brush, while others read a pixel's
 * palette index as the number of the call that drew it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/cyclic.h"
#include "modules/vector/shape_brush.h"
#include "platform/pointer.h"

namespace lumio {
namespace {

using namespace cyclic_slot;

// set and source hide the rig's own versions so that they return Cyclic&; without that, a chain
// could not go on into types or plainPen. begin comes last in a chain, once the controls it starts
// from are in place.
struct Cyclic : ModuleRig {
    explicit Cyclic(int w = 96, int h = 72) : ModuleRig(kKindCyclic, w, h) {}
    Cyclic& set(int slot, int32_t value) {
        ModuleRig::set(slot, value);
        return *this;
    }
    Cyclic& source(int slot, int32_t code) {
        ModuleRig::source(slot, code);
        return *this;
    }
    CyclicState& s() { return state<CyclicState>(); }
    // The reference points into the set the module goes on changing, so a test that compares
    // before and after must copy the objects first.
    const CyclicObject& object(int j) { return s().liveSet->objects[static_cast<std::size_t>(j)]; }
    // The path formulas as given, not drawn anew at every start.
    Cyclic& types(int32_t x, int32_t y) {
        source(kTypeI, kSourceSet).source(kTypeII, kSourceSet).set(kTypeI, x).set(kTypeII, y);
        return *this;
    }
    // A brush of plain lines of this width: one level, one vertex.
    Cyclic& plainPen(int32_t width) {
        set(kSides, 1).set(kType, 0).set(kDiameter, width);
        return *this;
    }
};

using CyclicTest = ModuleTest;

// Every pixel lit in `before` is still lit in `after`.
bool nothingErased(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    // A pixel may change colour and still pass; only a change from nonzero to 0 fails. The size of
    // `before` bounds the loop, so `after` must be at least as long.
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] != 0 && after[k] == 0) return false;
    return true;
}

// Keeps positions and drops colours, so that pictures can be joined and compared as plain sets.
std::set<size_t> litPixels(const std::vector<uint8_t>& pixels) {
    std::set<size_t> lit;
    for (size_t k = 0; k < pixels.size(); ++k)
        if (pixels[k] != 0) lit.insert(k);
    return lit;
}

TEST_F(CyclicTest, SpasticitySetsThePhaseDivisorAndTheStampSpacing) {
    struct Case {
        int32_t spasticity;
        float divisor;
        int32_t spacing;
    };
    // The rows fit two rules. Above zero the divisor is 51 - s (25 gives 26), below zero it is 1 -
    // 15 * s (-50 gives 751), and 0 gives 1. The spacing is 6 + s / 10 truncated toward zero, so
    // -1 and 1 both stay at 6, while 25 gives 8 and -50 gives 1.
    const Case cases[] = {{-50, 751, 1}, {-1, 16, 6}, {0, 1, 6}, {1, 50, 6}, {25, 26, 8}, {50, 1, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spasticity " + std::to_string(c.spasticity));
        EXPECT_EQ(cyclicSpasticityDivisor(c.spasticity), c.divisor);
        Cyclic m;
        m.set(kSpasticity, c.spasticity).begin(3);
        EXPECT_EQ(m.s().spasticityDivisor, c.divisor);
        EXPECT_EQ(m.s().params.brush.spacing, c.spacing);
        // Each increment is (a draw of 0..1 + 0.05) over the divisor times 3, 5 and 4.
        const CyclicParams& p = m.s().params;
        for (auto [increment, share] : {std::pair{p.dA, 3.0f}, {p.dB, 5.0f}, {p.dC, 4.0f}}) {
            // With divisor 1 and share 3 the increment lies between 0.0167 and 0.35. The factors
            // 0.999 and 1.001 only absorb float rounding at the two ends.
            EXPECT_GE(increment, 0.05f / (c.divisor * share) * 0.999f);
            EXPECT_LE(increment, 1.05f / (c.divisor * share) * 1.001f);
        }
    }
}

TEST_F(CyclicTest, TheRingStartsAtTheCentreSpreadOverOneTurnLastObjectFirst) {
    for (int32_t n : {1, 2, 4, 99}) {
        SCOPED_TRACE(std::to_string(n) + " objects");
        Cyclic m;
        m.set(kObjects, n).begin(5);
        const CyclicState& s = m.s();
        ASSERT_EQ(s.objectCount, n);
        EXPECT_EQ(s.cx, 48);
        EXPECT_EQ(s.cy, 36);
        // One step is taken at start: the objects left the centre once, and
        // every angle moved by the same small turn.
        const float turn = m.object(n - 1).angle;
        // The common turn is read from the last object, whose start angle is 0, and is subtracted
        // from the others below. The bound keeps it small enough to count as a single step.
        EXPECT_LT(std::fabs(turn), 0.0101f) << "the last object starts at angle 0";
        for (int j = 0; j < n; ++j) {
            const CyclicObject& o = m.object(j);
            EXPECT_EQ(o.prevX, 48) << j;
            EXPECT_EQ(o.prevY, 36) << j;
            // With four objects, the first to the last start at 4.7124, 3.1416, 1.5708 and 0
            // radians: the angle falls as the index rises.
            EXPECT_NEAR(o.angle - turn, (n - 1 - j) * 6.283184 / n, 1e-4) << j;
            const CyclicObject& e = s.eraserSet->objects[static_cast<std::size_t>(j)];
            // Tuple equality is exact for the float angle too. The eraser must repeat the live
            // path to the pixel, so a nearly equal start would not do.
            EXPECT_EQ(std::tie(e.x, e.y, e.prevX, e.prevY, e.angle), std::tie(o.x, o.y, o.prevX, o.prevY, o.angle))
                << "the eraser's set starts equal";
        }
    }
}

TEST_F(CyclicTest, TypesOneAndOneKeepTheObjectsOnACircleAboutTheCentre) {
    for (int32_t n : {3, 7, 20}) {
        SCOPED_TRACE(std::to_string(n) + " objects");
        Cyclic m(160, 120);
        // Spasticity 50 gives divisor 1 and so the largest increments, which lets 25 calls open
        // the ring beyond the 5 pixels asked for below.
        m.set(kObjects, n).set(kSpasticity, 50).types(1, 1).begin(9);
        m.run(25);
        double least = 1e9, most = 0;
        for (int j = 0; j < n; ++j) {
            const double r = std::hypot(m.object(j).x - 80, m.object(j).y - 60);
            least = std::min(least, r);
            most = std::max(most, r);
        }
        EXPECT_GT(least, 5.0) << "the ring has opened";
        EXPECT_LE(most, 80.0) << "no further than the radius, half the frame width";
        // Cutting less than 1 off each coordinate shifts a point by less than the square root of
        // 2, about 1.414 pixels, so 1.5 is just enough room.
        EXPECT_LE(most - least, 1.5) << "only the truncation of each coordinate separates them";
    }
}

TEST_F(CyclicTest, ATypeOutsideTheFormulasHoldsItsCoordinate) {
    struct Case {
        int32_t typeX, typeY;
        bool xMoves, yMoves;
    };
    const Case cases[] = {{0, 3, false, true}, {4, 9, true, false}, {-1, 12, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typeX) + ", " + std::to_string(c.typeY));
        Cyclic m;
        // Starts with types inside the formulas and lets the objects move for ten calls, so that a
        // held coordinate is one that stopped and not one that never left the centre.
        m.types(3, 4).begin(11);
        m.run(10);
        m.s().typeX = c.typeX; // past the control's limits, as only damage could give
        m.s().typeY = c.typeY;
        std::vector<CyclicObject> before(m.s().liveSet->objects.begin(), m.s().liveSet->objects.begin() + 4);
        m.run(5);
        bool xMoved = false, yMoved = false;
        for (int j = 0; j < 4; ++j) {
            // prevX counts as well as x: a held coordinate must leave both alone. Copying x into
            // prevX while x stands still would already count as movement.
            xMoved = xMoved || m.object(j).x != before[j].x || m.object(j).prevX != before[j].prevX;
            yMoved = yMoved || m.object(j).y != before[j].y || m.object(j).prevY != before[j].prevY;
        }
        EXPECT_EQ(xMoved, c.xMoves);
        EXPECT_EQ(yMoved, c.yMoves);
    }
}

TEST_F(CyclicTest, InMouseModeTheObjectsStringOutFromTheCentreTowardsThePointer) {
    // 96 x 72, centre (48, 36), four objects: object j stands (j + 3) / 7 of
    // the way, in integer arithmetic that truncates toward zero.
    struct Case {
        const char* what;
        std::optional<gfx::Point> pointer;
        std::array<gfx::Point, 4> objects;
    };
    // The rows fit a single division of the weighted sum, ((4 - j) * centre + (j + 3) * pointer) /
    // 7. For object 0 and pointer y -14 that is (144 - 42) / 7 = 14. Truncating the offset alone,
    // 36 + (-50 * 3) / 7, would give 15, so the order of the arithmetic matters.
    const Case cases[] = {
        {"no mouse: all at the centre", std::nullopt, {{{48, 36}, {48, 36}, {48, 36}, {48, 36}}}},
        {"at the centre", gfx::Point{48, 36}, {{{48, 36}, {48, 36}, {48, 36}, {48, 36}}}},
        {"at the far corner (W, H)", gfx::Point{96, 72}, {{{68, 51}, {75, 56}, {82, 61}, {89, 66}}}},
        {"past the far corner: held at (W, H)", gfx::Point{500, 400}, {{{68, 51}, {75, 56}, {82, 61}, {89, 66}}}},
        {"above and left of the window", gfx::Point{-70, -14}, {{{-2, 14}, {-19, 7}, {-36, 0}, {-53, -6}}}},
        {"at the origin", gfx::Point{0, 0}, {{{27, 20}, {20, 15}, {13, 10}, {6, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position is optional so that the same pointer type can also report that there is no
        // mouse. It is declared before the rig, which holds its address, and therefore outlives
        // it.
        struct At final : Pointer {
            std::optional<gfx::Point> where;
            std::optional<gfx::Point> position() const override { return where; }
        } pointer;
        pointer.where = c.pointer;
        Cyclic m;
        m.module->pointer = &pointer;
        m.set(kUseMouse, 1).set(kObjects, 4).begin(13);
        // A copy of the whole set, since the calls below work on the live one.
        const CyclicObjectSet before = *m.s().liveSet;
        m.run(2);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ((gfx::Point{m.object(j).x, m.object(j).y}), c.objects[j]) << "object " << j;
            EXPECT_EQ((gfx::Point{m.object(j).prevX, m.object(j).prevY}), c.objects[j]) << "it stood still";
            EXPECT_EQ(m.object(j).angle, before.objects[j].angle) << "angles keep still in mouse mode";
        }
        // The phases and their sines must rest as well as the angles, or the path would jump when
        // the formulas took over again.
        EXPECT_EQ(m.s().liveSet->phaseA, before.phaseA);
        EXPECT_EQ(m.s().liveSet->sinC, before.sinC);
    }
}

TEST_F(CyclicTest, ObjectsFollowAMovingPointerAndTheEraserTakesTheRecordedPath) {
    FixedPointer corner({96, 72});
    FixedPointer origin({0, 0});
    Cyclic m;
    m.module->pointer = &corner;
    m.set(kUseMouse, 1).set(kTrailLength, 1).plainPen(3).begin(17);
    m.run(2);
    // Moving the pointer between two calls makes one long stroke: object 0 goes from its place for
    // the corner, (68, 51), to its place for the origin, (27, 20), and both ends are checked.
    m.module->pointer = &origin;
    ASSERT_EQ(m.draw(), 0);
    EXPECT_EQ((gfx::Point{m.object(0).prevX, m.object(0).prevY}), (gfx::Point{68, 51}));
    EXPECT_EQ((gfx::Point{m.object(0).x, m.object(0).y}), (gfx::Point{27, 20}));
    // The eraser, three calls behind, still walks from the centre towards the
    // corner, as the pointer then stood.
    m.run(1);
    EXPECT_EQ((gfx::Point{m.s().eraserSet->objects[0].x, m.s().eraserSet->objects[0].y}), (gfx::Point{68, 51}));
}

// Call j draws in palette index j (the walk starts at 1), so a pixel's value
// names the call that drew it last: none older than the trail may remain.
void expectTrailLeavesNoTrace(Cyclic& m, int calls) {
    // One unit of trail length is three calls. `calls` must stay within the palette, because pixel
    // values end at 255 and could not name a later call.
    const int trailFrames = 3 * m.module->control(kTrailLength).value;
    int shown = 0;
    for (int k = 1; k <= calls; ++k) {
        ASSERT_EQ(m.draw(), 0);
        m.clock.advance(20);
        // 256 is above any value v - 10 can take, so it marks a frame with nothing lit, and such a
        // frame passes the check below.
        int oldest = 256;
        for (uint8_t v : m.pixels())
            if (v != 0) oldest = std::min(oldest, v - 10);
        shown += oldest < 256;
        // With trail length 1, after call 10 only calls 8, 9 and 10 may show, so the oldest must
        // be above 10 - 3 = 7.
        ASSERT_GT(oldest, k - trailFrames) << "call " << k << " still shows call " << oldest;
    }
    // Without this count the test would pass on empty frames, where there is no old stroke to
    // find.
    EXPECT_GT(shown, calls / 2) << "the strokes were mostly off the frame";
    m.end();
    EXPECT_EQ(m.lit(), 0) << "the flush at free left a trace";
}

TEST_F(CyclicTest, ShortTrailsEraseWithoutTraceWhateverTheBrush) {
    struct Case {
        const char* what;
        int trail, type, sides, diameter;
        // The rows below fill these fields by position, so a new field belongs at the end. The row
        // with copies and reflections reads: symmetry 3, 2 x 2 tiles, tile type 0, clipping on,
        // all four reflections.
        int symmetry = 1, xTiling = 1, yTiling = 1, tileType = 0, clip = 0, reflect = 1, objects = 4;
        int spasticity = 25;
        bool live = false;
        int innerSides = 0; // the inner levels' vertices; 0: as the outer level's
    };
    const Case cases[] = {
        {"plain wide pen", 1, 0, 1, 9},
        {"filled polygons, black outline", 2, 0, 5, 7},
        {"filled polygons, outlined alike", 1, 1, 4, 6},
        {"outlines only", 1, 2, 3, 8},
        {"two-vertex lines", 1, 0, 2, 8},
        {"nested filled triangles", 1, 6, 3, 10},
        {"dots on the points of a square", 2, 12, 4, 9, 1, 1, 1, 0, 0, 1, 3, 25, false, 1},
        {"pulsing diameter", 1, 4, 5, 0},
        {"copies, reflections, clipped tiles", 1, 1, 4, 12, 3, 2, 2, 0, 1, 15},
        {"unclipped tiles spilling over", 2, 7, 3, 20, 1, 3, 2, 5, 0, 6, 2},
        {"stamps close together, many objects", 1, 10, 6, 5, 2, 1, 1, 0, 0, 1, 30, -50},
        {"sizes, spins, radius and spasticity moving", 1, 9, 5, 8, 2, 1, 1, 0, 0, 3, 4, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cyclic m;
        const int inner = c.innerSides ? c.innerSides : c.sides;
        m.set(kTrailLength, c.trail).set(kType, c.type).set(kSides, c.sides).set(kSides2, inner);
        m.set(kSides3, inner).set(kDiameter, c.diameter).set(kDiameter2, c.diameter / 2 + 1);
        m.set(kDiameter3, 3).set(kSymmetry, c.symmetry).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        m.set(kTileType, c.tileType).set(kClipTiles, c.clip).set(kReflect, c.reflect).set(kObjects, c.objects);
        m.set(kSpasticity, c.spasticity).set(kRadiusScale, 70);
        if (c.live) {
            // With sizes, spins and radius changing from call to call, erasing works only with the
            // values recorded for the old call; the current brush would miss part of the old
            // stroke. Naming the type of the first tuple lets the others be plain braces.
            for (auto [slot, lo, hi] : {std::tuple{kDiameter, 2, 12}, {kRotation, -60, 60}, {kRadiusScale, 30, 100},
                                        {kSpasticity, 10, 40}, {kDiameter3, 1, 5}, {kRotation2, 0, 90}}) {
                m.source(slot, kSourceOscFast);
                m.module->control(slot).rangeLo = lo;
                m.module->control(slot).rangeHi = hi;
            }
        }
        m.begin(19);
        // The 40 calls beyond the trail make its slots come round several times, so reused slots
        // are tested and not only the first filling.
        expectTrailLeavesNoTrace(m, 3 * c.trail + 40);
    }
}

TEST_F(CyclicTest, AMovingPointersTrailIsErasedWhereItWasDrawn) {
    TrackedPointer pointer;
    Cyclic m;
    m.module->pointer = &pointer;
    m.set(kUseMouse, 1).set(kTrailLength, 2).set(kType, 1).set(kSides, 4).set(kDiameter, 5).begin(23);
    const int trailFrames = 6;
    for (int k = 1; k <= 60; ++k) {
        // The pointer jumps as well as drifts: call 15 puts it at (98, 71), right of the frame,
        // and call 16 at (-5, -4), above and left of it.
        pointer.moveTo({(k * 7) % 110 - 7, (k * 5) % 80 - 4}); // inside and outside the frame
        ASSERT_EQ(m.draw(), 0);
        int oldest = 256;
        for (uint8_t v : m.pixels())
            if (v != 0) oldest = std::min(oldest, v - 10);
        ASSERT_GT(oldest, k - trailFrames) << "call " << k;
    }
    m.end();
    EXPECT_EQ(m.lit(), 0);
}

TEST_F(CyclicTest, TrailLength100NeverErasesNotEvenAtRestartOrFree) {
    Cyclic m;
    // Outlined in their own colour: a black outline would cover what lies beneath.
    m.set(kDuration, 3).set(kType, 1).set(kSides, 3).set(kDiameter, 6).begin(29);
    EXPECT_EQ(m.s().trailFrames, 300);
    // The length works out at 300 frames, yet nothing is recorded, as this index and historyErase
    // staying at 0 show.
    EXPECT_EQ(m.s().historyWrite, 0);
    std::vector<uint8_t> before = m.pixels();
    for (int k = 0; k < 320; ++k) { // past the 300 slots and through a restart at 3 s
        ASSERT_EQ(m.draw(), 0);
        m.clock.advance(20);
        const std::vector<uint8_t> after = m.pixels();
        ASSERT_TRUE(nothingErased(before, after)) << "call " << k + 1;
        // Each call is compared with the one before it, so a pixel erased and later drawn over
        // again is still caught.
        before = after;
    }
    EXPECT_EQ(m.s().historyErase, 0);
    EXPECT_LT(m.s().trailFill, 320) << "the restart starts the count again";
    m.end();
    EXPECT_EQ(m.pixels(), before);
}

TEST_F(CyclicTest, EachBitOfReflectDrawsOneMirrorImageInTheTile) {
    // One call, one colour: a mask's picture is the union of its bits'.
    auto picture = [](int32_t reflect, int32_t tiles) {
        // A fresh rig with the same seed and fixed path types gives the same object path every
        // time, so that only the mask and the tiling can make two pictures differ.
        Cyclic m;
        m.set(kReflect, reflect).set(kXTiling, tiles).set(kYTiling, tiles).set(kType, 10).set(kSides, 4);
        m.set(kDiameter, 4).set(kSpasticity, 50).set(kRadiusScale, 60).types(1, 3).begin(31);
        m.run(8);
        return litPixels(m.pixels());
    };
    for (int32_t tiles : {1, 2}) {
        SCOPED_TRACE(std::to_string(tiles) + " x " + std::to_string(tiles) + " tiles");
        // Indexed by the bit's own value, so only entries 1, 2, 4 and 8 are filled.
        std::array<std::set<size_t>, 16> single;
        for (int32_t bit : {1, 2, 4, 8}) {
            single[bit] = picture(bit, tiles);
            EXPECT_FALSE(single[bit].empty()) << bit;
        }
        // If two bits drew the same image, the unions below could pass with the bits mixed up, so
        // these pairs must differ first.
        EXPECT_NE(single[1], single[2]);
        EXPECT_NE(single[1], single[4]);
        EXPECT_NE(single[2], single[8]);
        for (int32_t mask : {3, 6, 9, 15}) {
            std::set<size_t> expected;
            for (int32_t bit : {1, 2, 4, 8})
                if (mask & bit) expected.insert(single[bit].begin(), single[bit].end());
            EXPECT_EQ(picture(mask, tiles), expected) << "mask " << mask;
        }
    }
}

TEST_F(CyclicTest, SymmetryCopiesRunOnFromOneObjectToTheNext) {
    Cyclic m;
    m.set(kObjects, 2).set(kSymmetry, 3).set(kSweep, 90).set(kSpasticity, 50).plainPen(2).types(1, 3).begin(37);
    m.run(6);
    const std::vector<uint8_t> before = m.pixels();
    ASSERT_EQ(m.draw(), 0);
    // Palette index 0 is stored as pixel value 10, so a drawn pixel is never 0, the value of an
    // empty one.
    const uint8_t ink = static_cast<uint8_t>(10 + m.s().colour);

    // The seventh call's strokes, drawn by hand: the second object first, its
    // copies at 0, 0.5236 and 1.0472 radians, then the first object's at
    // 1.5708, 2.0944 and 2.618.
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    // Records count from 0, so the seventh call is in slot 6. The brush is copied, and its surface
    // is then pointed at the picture drawn here so that the module's frame stays untouched.
    ShapeBrush brush = m.s().history->at(6).brush;
    brush.surface = &p;
    // A sweep of 90 degrees over three copies gives 30 degrees, or 0.5236 radians, from one copy
    // to the next.
    const float step = symmetryStep(90, 3);
    EXPECT_NEAR(step, 0.5236f, 1e-4f);
    float theta = 0.0f;
    std::vector<float> angles;
    {
        const ScopedShapeBrush pen(brush, gfx::paletteIndex(m.s().colour));
        // theta is not reset between objects, so the order counts: object 1 takes the first three
        // angles and object 0 the next three.
        for (int j : {1, 0}) {
            for (int copy = 0; copy < 3; ++copy) {
                const CyclicObject& o = m.object(j);
                // rotatePointInt turns about the origin, so both ends of the stroke are taken
                // relative to the centre (48, 36) and shifted back when drawn.
                IntPoint now{o.x - 48, o.y - 36}, was{o.prevX - 48, o.prevY - 36};
                rotatePointInt(now, theta);
                rotatePointInt(was, theta);
                shapeBrushStroke(brush, now.x + 48, now.y + 36, was.x + 48, was.y + 36);
                angles.push_back(theta);
                theta += step;
            }
        }
    }
    const std::vector<float> spec{0.0f, 0.5236f, 1.0472f, 1.5708f, 2.0944f, 2.618f};
    for (size_t k = 0; k < spec.size(); ++k) EXPECT_NEAR(angles[k], spec[k], 2e-4f) << k;
    const std::vector<uint8_t> after = m.pixels(), drawn = ModuleRig::pixelsOf(want);
    int inked = 0;
    for (size_t k = 0; k < after.size(); ++k) {
        if (drawn[k] != 0) {
            ASSERT_EQ(after[k], ink) << "pixel " << k << " of the hand-drawn strokes";
            ++inked;
        } else {
            // Pixels outside the strokes must be unchanged, which holds only while the trail is
            // not yet full; from then on a call also erases an old one.
            ASSERT_EQ(after[k], before[k]) << "pixel " << k << " is no stroke of this call";
        }
    }
    EXPECT_GT(inked, 6);
}

TEST_F(CyclicTest, TilesPlaceTheStepByTheCommonRuleAndShrinkTheBrush) {
    struct Case {
        int32_t xTiling, yTiling, tileType;
        float shrink; // (columns + rows) / 2, in integers
    };
    const Case cases[] = {{2, 1, 0, 1}, {2, 2, 3, 2}, {2, 2, 0, 2}, {3, 2, 5, 2}, {3, 3, 4, 3}, {2, 2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xTiling) + " x " + std::to_string(c.yTiling) + " type " +
                     std::to_string(c.tileType));
        Cyclic m;
        m.set(kXTiling, c.xTiling).set(kYTiling, c.yTiling).set(kTileType, c.tileType).set(kClipTiles, 1);
        m.set(kType, 10).set(kSides, 5).set(kDiameter, 12).set(kObjects, 1).set(kSpasticity, 50);
        m.types(1, 2).begin(41);
        m.run(10);
        const std::vector<uint8_t> before = m.pixels();
        ASSERT_EQ(m.draw(), 0);

        gfx::Surface want(96, 72);
        gfx::Painter p(want);
        ShapeBrush brush = m.s().history->at(10).brush;
        brush.surface = &p;
        // The recorded sizes are those before tiling, so the shrinking is repeated here. For 3 x 2
        // tiles the divisor is 5 / 2 = 2 in integers, and diameter 12 becomes 6; for 2 x 1 it is 1
        // and the brush keeps its size.
        for (float& size : brush.size) size /= c.shrink;
        const TileSize size = tileSize(96, 72, c.xTiling, c.yTiling);
        const CyclicObject& o = m.object(0);
        const IntPoint now = scaleIntoTile({o.x, o.y}, c.xTiling, c.yTiling);
        const IntPoint was = scaleIntoTile({o.prevX, o.prevY}, c.xTiling, c.yTiling);
        {
            const ScopedShapeBrush pen(brush, gfx::paletteIndex(m.s().colour));
            for (const VectorTile& tile : vectorTiles(c.xTiling, c.yTiling, size.tw, size.th, c.tileType)) {
                // Clipping narrows the region already in force, so it has to be reset after each
                // tile; otherwise the next tile would meet the last one in an empty region and
                // nothing would be drawn.
                p.IntersectClipRect(tile.left, tile.top, tile.right, tile.bottom);
                const IntPoint a = placeInTile(tile, now, size.tw, size.th);
                const IntPoint b = placeInTile(tile, was, size.tw, size.th);
                shapeBrushStroke(brush, a.x, a.y, b.x, b.y);
                resetClip(&p);
            }
        }
        const std::vector<uint8_t> after = m.pixels(), drawn = ModuleRig::pixelsOf(want);
        int inked = 0;
        for (size_t k = 0; k < after.size(); ++k) {
            // The drawn value is compared as it is, not with a single ink, since a brush may leave
            // more than one value. Everywhere else the earlier frame must show through.
            ASSERT_EQ(after[k], drawn[k] != 0 ? drawn[k] : before[k]) << "pixel " << k;
            inked += drawn[k] != 0;
        }
        EXPECT_GT(inked, 4);
    }
}

TEST_F(CyclicTest, DiameterZeroPulsesTheThreeSizesInTheirBands) {
    Cyclic m;
    // The second and third diameters, 300 and 2, lie outside the bands checked below, so the test
    // also shows that a pulsing brush does not use them.
    m.set(kDiameter, 0).set(kDiameter2, 300).set(kDiameter3, 2).set(kType, 0).set(kSides, 4).begin(43);
    EXPECT_EQ(m.s().autoDiameter, 1);
    EXPECT_EQ(m.s().params.brush.size[0], 80.0f) << "the level-0 size a pulsing brush starts from";
    std::array<float, 3> least{1e9f, 1e9f, 1e9f}, most{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 2000; ++k) {
        ASSERT_EQ(m.draw(), 0);
        for (size_t level = 0; level < 3; ++level) {
            least[level] = std::min(least[level], m.s().params.brush.size[level]);
            most[level] = std::max(most[level], m.s().params.brush.size[level]);
        }
    }
    const std::array<std::pair<float, float>, 3> bands{{{70, 140}, {30, 60}, {10, 20}}};
    for (size_t level = 0; level < 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(least[level], bands[level].first);
        EXPECT_LE(most[level], bands[level].second);
        // Each size must cover more than half its band, 35, 15 and 5 units, so a size standing
        // still inside the band fails.
        EXPECT_GT(most[level] - least[level], (bands[level].second - bands[level].first) * 0.5f);
    }
    Cyclic fixed;
    fixed.set(kDiameter, 9).begin(43);
    EXPECT_EQ(fixed.s().autoDiameter, 0);
    EXPECT_EQ(fixed.s().params.brush.size[0], 9.0f);
}

TEST_F(CyclicTest, DurationRestartsTheRingAfterFlushingTheTrail) {
    Cyclic m;
    m.set(kDuration, 1).set(kTrailLength, 2).set(kType, 2).set(kSides, 3).set(kDiameter, 6).begin(47);
    const uint32_t t0 = m.clock.ticks();
    EXPECT_EQ(m.s().restartTime, t0 + 1000);
    m.run(8, 125); // calls at t0 .. t0 + 875
    // The restart needs a tick beyond the set time, not equal to it: the ninth call, at exactly t0
    // + 1000, still draws in colour 9, and the one a tick later restarts.
    m.clock.set(t0 + 1000);
    ASSERT_EQ(m.draw(), 0);
    EXPECT_EQ(m.s().colour, 9) << "no restart while the tick equals the restart time";
    m.clock.set(t0 + 1001);
    ASSERT_EQ(m.draw(), 0);
    EXPECT_EQ(m.lit(), 0) << "the flush erased the whole trail";
    EXPECT_EQ(m.s().colour, 0);
    EXPECT_EQ(m.s().trailFill, 0);
    // Both history indices stand at 6, the trail's 3 * 2 frames. Being equal, with a fill of 0,
    // they leave nothing to erase.
    EXPECT_EQ(m.s().historyWrite, 6);
    EXPECT_EQ(m.s().historyErase, 6);
    // The next restart counts from the draw that restarted, t0 + 1001, and not from the time it
    // was due.
    EXPECT_EQ(m.s().restartTime, t0 + 2001);
    EXPECT_EQ(m.object(0).prevX, 48) << "the ring starts at the centre again";
    EXPECT_EQ(m.object(0).prevY, 36);
}

// A long trail erased at the restart goes on over the next draws when one
// frame's budget does not hold it, and the restart waits for it.
TEST_F(CyclicTest, ATrailTooLongForOneBudgetIsErasedOverTheNextDrawsBeforeTheRestart) {
    Cyclic m;
    // Trail length 20 keeps 60 calls of strokes, which gives the flush a lot to erase at once.
    m.set(kDuration, 1).set(kTrailLength, 20).set(kType, 1).set(kSides, 6).set(kDiameter, 9).begin(61);
    expectRestartWaitsForItsTrail<CyclicState>(m, 30);
}

TEST_F(CyclicTest, LiveControlsMoveTheCallsParametersButNotTheControls) {
    Cyclic m;
    m.source(kDiameter, kSourceNoise).source(kReflect, kSourceNoise).source(kRotation2, kSourceNoise);
    m.set(kType, 9).set(kSides, 4).begin(53);
    const int32_t diameter = m.module->control(kDiameter).value;
    std::set<float> sizes, spins;
    std::set<int32_t> masks;
    bool fraction = false;
    for (int k = 0; k < 200; ++k) {
        ASSERT_EQ(m.draw(), 0);
        const float size = m.s().params.brush.size[0];
        sizes.insert(size);
        fraction = fraction || size != std::floor(size);
        spins.insert(m.s().params.brush.spin[1]);
        masks.insert(m.s().params.reflect);
        // A mask of 0 would select none of the four images and draw nothing, so a moving control
        // must stay at 1 or above.
        ASSERT_GE(m.s().params.reflect, 1);
        ASSERT_LE(m.s().params.reflect, 15);
    }
    EXPECT_GT(sizes.size(), 50u);
    EXPECT_TRUE(fraction) << "a diameter is taken as the real value";
    EXPECT_GT(spins.size(), 50u);
    EXPECT_GT(masks.size(), 8u);
    // The movement goes into the call's parameters only. Written back to the control, it would
    // pile up from call to call.
    EXPECT_EQ(m.module->control(kDiameter).value, diameter);
}

TEST_F(CyclicTest, EveryControlAtItsMostStopsWithTheDisplay) {
    // 99 objects x 32 copies x 400 tiles x 4 reflections of a nested brush:
    // far more than one call should ever hold, so the loops give way.
    Cyclic m(320, 240);
    // The product is 5,068,800 strokes for one call, before counting the brush's nested levels.
    m.set(kObjects, 99).set(kSymmetry, 32).set(kXTiling, 20).set(kYTiling, 20).set(kReflect, 15);
    m.set(kType, 17).set(kSides, 10).set(kSides2, 10).set(kSides3, 10).set(kDiameter, 320);
    m.set(kDiameter2, 320).set(kDiameter3, 320).set(kSpasticity, -50).set(kTrailLength, 1).begin(59);
    // A stop while a call draws: the call returns soon after.
    EXPECT_EQ(m.drawStoppedAfter(100), 0);
    EXPECT_GT(m.lit(), 0) << "it had begun";
    // Sets the flag to running again so that the next call is cut short by the work budget and not
    // by a stop.
    m.running = 1;
    m.painter.setWorkBudget(2'000'000); // a frame's budget bounds a call too
    EXPECT_EQ(m.draw(), 0);
    m.running = 0;
    // Once stopped, calls and their erasing give way at once.
    for (int k = 0; k < 5; ++k) ASSERT_EQ(m.draw(), 0);
    // Calls that gave way still count towards the trail, and the count stops at 3 * 1 although
    // more calls than that were made.
    EXPECT_EQ(m.s().trailFill, 3);
    m.end();
}

TEST_F(CyclicTest, GoldenFrames) {
    {
        Cyclic m(96, 72);
        // The seed, the number of calls and the order of random draws are all part of the stored
        // picture. At 12 frames of trail in 60 calls, this one covers erasing as well as drawing.
        m.set(kTrailLength, 4).set(kType, 3).set(kSides, 5).set(kDiameter, 14).set(kObjects, 5).types(2, 4);
        m.begin(1234);
        m.run(60, 20);
        expectGoldenFrame(m.frame, "cyclic_ring");
    }
    {
        Cyclic m(96, 72);
        // Trail length 100 erases nothing, so this picture gathers the strokes of all 40 calls.
        m.set(kTrailLength, 100).set(kType, 10).set(kSides, 3).set(kDiameter, 10).set(kSymmetry, 3);
        m.set(kReflect, 9).set(kXTiling, 2).set(kYTiling, 2).set(kClipTiles, 1).types(5, 1);
        m.begin(4321);
        m.run(40, 20);
        expectGoldenFrame(m.frame, "cyclic_reflect_tiles");
    }
}

} // namespace
} // namespace lumio

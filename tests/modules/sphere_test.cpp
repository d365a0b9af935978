/*
 * Runs the sphere module through the test rig and checks both the pixels it leaves and the state
 * behind them. Starting the module renders a set of shaded sprites; a draw call then picks a size,
 * a distance and a sprite, and copies the sprite's middle through a circle at each stamp position.
 * Most tests set controls, call begin() with a fixed seed, draw, and compare with values worked
 * out by hand. The stamp geometry is also tested without drawing, by listing what
 * forEachSphereStamp yields for a layout. Later tests cover clipping, restarts, a missing frame,
 * and calls cut short by a stop or a spent budget.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/region.h"
#include "module_rig.h"
#include "modules/raster/effect.h"
#include "modules/vector/sphere.h"

namespace lumio {
namespace {

using namespace sphere_slot;

// Set the controls before begin(). A Type changed on a running module has no effect until the next
// restart renders new sprites, as the duration test shows, so a late set() would leave a test
// looking at the old shape.
struct Sphere : ModuleRig {
    // Clip, Reflect, Type and Radius start as "Random"; the tests fix them
    // unless they say otherwise.
    explicit Sphere(int w = 96, int h = 72) : ModuleRig(kKindSphere, w, h) {
        for (int slot : {kClip, kReflect, kType, kRadius}) source(slot, kSourceSet);
        set(kClip, 0).set(kReflect, 0).set(kType, kBlobDiscs).set(kRadius, 50);
    }
    SphereState& s() { return state<SphereState>(); }
    // Collects a layout's stamps in the order they are visited, which the geometry tests rely on
    // when they index the result. It needs only a layout, so it works on a rig that was never
    // begun.
    std::vector<SphereStamp> stamps(const SphereLayout& layout) {
        std::vector<SphereStamp> out;
        forEachSphereStamp(layout, [&](const SphereStamp& st) {
            out.push_back(st);
            // True asks for the next stamp; the list has to be complete because the tests also
            // check its length.
            return true;
        });
        return out;
    }
};

using SphereTest = ModuleTest;

// ---------------------------------------------------------------------------
// Sprites
// ---------------------------------------------------------------------------
TEST_F(SphereTest, SpritesShadeFromTwentyTimesTheirNumberByTheirShape) {
    // Size 20: sprites of 22 x 22 about (10, 10), n = 12 shapes each. Sprite i
    // starts at index 20 i, so sprite 9 runs from 180 past 235 round to 0.
    constexpr int kSide = 22, kMiddle = 10, kShapes = 12;
    // The expected value is a function of the sprite's start index, so one formula per shape
    // serves the whole set of sprites. Indices wrap at 236 and are then raised by 10, which keeps
    // shaded pixels within 10..245 and leaves 0 to mean that nothing was painted.
    struct Case {
        const char* what;
        int shape;
        // The value at (x, y) of the sprite starting at `start`; -1: not fixed here.
        int (*expected)(int start, int x, int y);
    };
    const Case cases[] = {
        // Square k covers the pixels within 11 - k of (9, 9): the null pen
        // leaves out the last column and row, which no stamp reaches.
        {"squares", kBlobSquares,
         [](int start, int x, int y) {
             // The larger of the two axis distances gives square rings. In sprite 3, starting at
             // 60, pixel (9, 9) has d = 0 and value 60 + 11 + 10 = 81, while (0, 9) has d = 9 and
             // value 72. Only column 21 and row 21 reach d = 12 and stay 0.
             const int d = std::max(std::abs(x - (kMiddle - 1)), std::abs(y - (kMiddle - 1)));
             return d < kShapes ? (start + kShapes - 1 - d) % 236 + 10 : 0;
         }},
        // Bar k covers columns 10 - 12 + 3k - 1 .. + 1 over every row.
        {"vertical stripes", kBlobVerticalBars,
         [](int start, int x, int) { return (start + (x - kMiddle + kShapes + 1) / 3) % 236 + 10; }},
        {"horizontal stripes", kBlobHorizontalBars,
         [](int start, int, int y) { return (start + (y - kMiddle + kShapes + 1) / 3) % 236 + 10; }},
        // Discs are checked for their shading below.
        {"discs", kBlobDiscs, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sphere b;
        b.set(kSize, 20).set(kType, c.shape).begin(5);
        // Guards the constants above: a cache size of 20 is what makes the sprites 22 pixels wide
        // and the middle 10.
        ASSERT_EQ(b.s().cacheSize, 20);
        for (int i = 0; i < kSphereSprites; ++i) {
            SCOPED_TRACE(i);
            const gfx::Surface& sprite = b.s().sprites[size_t(i)];
            ASSERT_EQ(sprite.width(), kSide);
            ASSERT_EQ(sprite.height(), kSide);
            const int start = 20 * i;
            if (c.expected) {
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                        ASSERT_EQ(sprite.pixel(x, y), c.expected(start, x, y)) << x << "," << y;
                continue;
            }
            // Discs: along the middle row the index rises by one per pixel
            // from the rim to the middle; every ring is round (mirrored about
            // the diagonal and about the centre line between pixels 9 and 10,
            // but for the innermost 2 x 2 box, which fills one pixel).
            auto steps = [&](int x, int y) { return (sprite.pixel(x, y) - 10 - start + 236) % 236; };
            // Row 9 climbs from step 2 at column 0 to step 11 at column 9, the last of the 12
            // shapes. Steps 0 and 1 do not show on this row's left half.
            for (int x = 0; x < kMiddle; ++x) EXPECT_EQ(steps(x, kMiddle - 1), x + 2) << x;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    ASSERT_EQ(sprite.pixel(x, y), sprite.pixel(y, x)) << x << "," << y;
                    const bool middle = (x == 9 || x == 10) && (y == 9 || y == 10);
                    // Columns 20 and 21 have no partner, since 19 - x would be negative; the bound
                    // on x keeps the read inside the sprite.
                    if (x < 2 * kMiddle && !middle) {
                        ASSERT_EQ(sprite.pixel(x, y), sprite.pixel(19 - x, y)) << x << "," << y;
                    }
                }
        }
    }
}

// The sprites are rendered at the start for one size, while the size itself may change with each
// call. The cache must therefore be made for the largest size the control can reach, or a later
// stamp would want pixels the sprites do not have.
TEST_F(SphereTest, SpritesFollowTheSizeRangeWhenTheSizeMoves) {
    struct Case {
        const char* what;
        int32_t source, value, lo, hi, cache;
    };
    const Case cases[] = {
        {"set", kSourceSet, 40, 15, 250, 40},
        {"random: the value drawn", kSourceRandom, 40, 33, 33, 33},
        {"oscillating: the larger end", kSourceOscillate, 40, 20, 60, 60},
        {"reversed range: still the larger end", kSourceOscillate, 40, 90, 30, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sphere b;
        b.set(kSize, c.value).source(kSize, c.source);
        b.module->control(kSize).rangeLo = c.lo;
        b.module->control(kSize).rangeHi = c.hi;
        b.begin(3);
        EXPECT_EQ(b.s().cacheSize, c.cache);
        EXPECT_EQ(b.s().sprites[0].width(), c.cache + 2);
        std::set<int32_t> sizes;
        // 300 calls give the oscillating size time to travel through its range; the bound is
        // checked after each call rather than at the end, so a single oversize call is caught.
        for (int k = 0; k < 300; ++k) {
            ASSERT_EQ(b.draw(), 0);
            ASSERT_LE(b.s().size, b.s().cacheSize);
            sizes.insert(b.s().size);
        }
        if (c.source == kSourceOscillate) {
            EXPECT_GT(sizes.size(), 10u) << "the size moves";
        }
    }
}

// A sound level can exceed full scale, so the size it yields can exceed the upper end the sprites
// were made for. The size must be cut back to the cache size before a stamp is taken.
TEST_F(SphereTest, ASoundLevelPastItsRangeKeepsTheSizeInsideTheSprites) {
    block.setCompanionRunning(1);
    block.setModulesSoundEnabled(1);
    block.setLevelScale(1.0f);
    Sphere b;
    b.set(kDrawStart, 1).set(kDrawStop, 0); // open at any level
    b.set(kSize, 40).source(kSize, kSourceLeft);
    b.module->control(kSize).rangeLo = 20;
    b.module->control(kSize).rangeHi = 60;
    b.begin(3);
    ASSERT_EQ(b.s().cacheSize, 60);
    // Level 3 over the range 20..60 gives 20 + 3 x 40 = 140, far beyond the sprites' 60. The level
    // is raised only after begin(), so the cache has already been fixed at 60 by the range.
    block.setLevelLeft(3.0f); // three times the range: 140
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().size, 60);
    EXPECT_EQ(b.s().stampSize, 60);
}

// ---------------------------------------------------------------------------
// Stamps
// ---------------------------------------------------------------------------
TEST_F(SphereTest, AStampIsTheSpritesMiddleThroughACircle) {
    // One sector, on the centre (Radius 0): the 40 x 40 middle of the sprite,
    // through the circle that CreateEllipticRgn makes of (28, 16, 68, 56).
    Sphere b;
    // With Radius 0 the stamp sits on the frame's centre (48, 36), and half of 40 to each side
    // gives the box 28..68 by 16..56.
    b.set(kSymmetry, 1).set(kRadius, 0).set(kSize, 40).begin(8);
    ASSERT_EQ(b.draw(), 0);
    ASSERT_EQ(b.s().stampSize, 40);
    const gfx::Region circle = gfx::Region::ellipse({28, 16, 68, 56});
    const gfx::Surface& sprite = b.s().sprites[0]; // distance 0: the first sprite
    int inside = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x) {
            if (circle.contains(x, y)) {
                ++inside;
                // The box's corner (28, 16) maps to sprite pixel (0, 0), so the copy is neither
                // shifted nor scaled.
                ASSERT_EQ(b.frame.pixel(x, y), sprite.pixel(x - 28, y - 16)) << x << "," << y;
            } else {
                ASSERT_EQ(b.frame.pixel(x, y), 0) << x << "," << y;
            }
        }
    // A circle of radius 20 covers about 1256 pixels. The bound makes sure the comparison above
    // ran on a real disc and not on an empty region.
    EXPECT_GT(inside, 1000);
}

// Without random sizes the stamp size is Size x 2 / (columns + rows), with a floor of 10. For 20 x
// 20 tiles that is 200 / 40 = 5, raised to 10.
TEST_F(SphereTest, StampSizesFollowTheTilingAndStayBetweenTenAndTheSize) {
    struct Case {
        const char* what;
        int size, randomSize, xTiling, yTiling, least, most;
    };
    const Case cases[] = {
        {"one tile: the size itself", 100, 0, 1, 1, 100, 100},
        {"2 x 2 tiles: half the size", 100, 0, 2, 2, 50, 50},
        {"3 x 1 tiles: size x 2 / 4", 100, 0, 3, 1, 50, 50},
        {"20 x 20 tiles: at least 10", 100, 0, 20, 20, 10, 10},
        {"random sizes below 15 clamp up to 10", 15, 1, 1, 1, 10, 14},
        {"random sizes below 100", 100, 1, 1, 1, 10, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sphere b;
        b.set(kSize, c.size).set(kRandomSize, c.randomSize).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        b.set(kSymmetry, 1).begin(17);
        std::set<int32_t> seen;
        for (int k = 0; k < 200; ++k) {
            ASSERT_EQ(b.draw(), 0);
            seen.insert(b.s().stampSize);
        }
        // Both ends are compared exactly, so the 200 draws have to hit them. In the random cases
        // that depends on the seed: with another seed or fewer calls, a single value such as 99
        // may not turn up.
        EXPECT_EQ(*seen.begin(), c.least);
        EXPECT_EQ(*seen.rbegin(), c.most);
    }
}

// The sector clip is on only when Clip is set and there are at least three sectors. The live case
// shows that this is decided again for each call: it starts with 8 sectors and the clip on, then a
// draw with 1 or 2 sectors turns it off.
TEST_F(SphereTest, ClippingToSectorsNeedsThreeSectors) {
    struct Case {
        int symmetry, clip;
        bool live; // "Symmetry" oscillating over 1..2 after a start at 8
        int32_t clipSector;
    };
    const Case cases[] = {
        {2, 1, false, 0}, {3, 1, false, 1}, {1, 1, false, 0}, {3, 0, false, 0}, {128, 1, false, 1}, {8, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symmetry << " sectors, clip " << c.clip << (c.live ? ", live" : ""));
        Sphere b;
        b.set(kSymmetry, c.symmetry).set(kClip, c.clip).begin(4);
        if (c.live) {
            EXPECT_EQ(b.s().clipSector, 1);
            b.source(kSymmetry, kSourceOscFast);
            b.module->control(kSymmetry).rangeLo = 1;
            b.module->control(kSymmetry).rangeHi = 2;
        }
        ASSERT_EQ(b.draw(), 0);
        EXPECT_EQ(b.s().clipSector, c.clipSector);
    }
}

// Rebuilds the wedges as one region and counts lit pixels outside it. The run without the clip is
// the control: if no stamp crossed an edge there, the clipped run would prove nothing.
TEST_F(SphereTest, SectorClipKeepsEveryStampInsideItsWedge) {
    for (int clip : {1, 0}) {
        SCOPED_TRACE(clip);
        Sphere b(120, 90);
        // Five sectors over half a turn: the wedges leave the other half open.
        b.set(kSymmetry, 5).set(kSweep, 180).set(kClip, clip).set(kRadius, 30).set(kSize, 60).set(kReflect, 1);
        b.begin(21);
        ASSERT_EQ(b.draw(), 0);
        // The wedges of the call (the stamps' layout is read back from the same state).
        gfx::Region wedges;
        const SphereState& s = b.s();
        // Jitter, distance and reflection can stay at their defaults because a wedge's corners
        // come from the tip, the step and the reach alone. The step must match the module's own
        // settings, 180 degrees over 5 sectors, or the region would not line up with the drawing.
        const SphereLayout layout{.symmetry = 5, .tileWidth = 120, .tileHeight = 90, .xOrigin = 60, .yOrigin = 45,
                                  .step = symmetryStep(180, 5), .reach = s.halfDiagonal};
        forEachSphereStamp(layout, [&](const SphereStamp& st) {
            const gfx::Point t[] = {{st.tip.x, st.tip.y}, {st.first.x, st.first.y}, {st.second.x, st.second.y}};
            wedges = wedges.combine(gfx::Region::polygon(t, gfx::FillMode::Winding), gfx::RegionOp::Or);
            return true;
        });
        int outside = 0, lit = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                if (b.frame.pixel(x, y) != 0) {
                    ++lit;
                    outside += !wedges.contains(x, y);
                }
        EXPECT_GT(lit, 500);
        if (clip)
            EXPECT_EQ(outside, 0);
        else
            EXPECT_GT(outside, 0) << "without the clip the stamps cross the wedges' edges";
    }
}

// At distance 0 the sector angle has no effect, so all the sectors and their reflections land on
// the same spot. Size 60 over 2 x 2 tiles gives stamps of 60 x 2 / 4 = 30, hence the 15 to each
// side of (24, 18).
TEST_F(SphereTest, RadiusZeroPutsEveryStampOnItsTileCentre) {
    // 2 x 2 tiles of 48 x 36, none mirrored: four equal discs about the tile
    // centres, whatever the sectors and the jitter.
    Sphere b;
    b.set(kRadius, 0).set(kSymmetry, 8).set(kReflect, 1).set(kXTiling, 2).set(kYTiling, 2).set(kTileType, 3);
    b.set(kSize, 60).begin(6);
    ASSERT_EQ(b.draw(), 0);
    ASSERT_EQ(b.s().stampSize, 30);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t v = b.frame.pixel(x, y);
            ASSERT_EQ(b.frame.pixel(x + 48, y), v) << x << "," << y;
            ASSERT_EQ(b.frame.pixel(x, y + 36), v) << x << "," << y;
            ASSERT_EQ(b.frame.pixel(x + 48, y + 36), v) << x << "," << y;
            const bool inCircle = gfx::Region::ellipse({24 - 15, 18 - 15, 24 + 15, 18 + 15}).contains(x, y);
            // The test goes both ways: no gap inside the circle and no stray pixel outside it. It
            // can use nonzero as painted because sprite colours start at 10.
            ASSERT_EQ(v != 0, inCircle) << x << "," << y;
        }
}

TEST_F(SphereTest, TilesPlaceAndMirrorTheStampsByTheTileType) {
    // Two sectors over 2 x 2 tiles of 50 x 40, the centre at (10, 8) in a
    // tile, stamps 20 pixels out from it.
    SphereLayout layout{.symmetry = 2, .xTiling = 2, .yTiling = 2, .tileWidth = 50, .tileHeight = 40,
                        .xOrigin = 10, .yOrigin = 8, .step = 1.0f, .jitter = 0.25f, .reach = 30.0f,
                        .distance = 20.0f};
    struct Case {
        int tileType;
        // (column, row) of the admitted tiles and whether each is mirrored left-right / top-bottom.
        std::vector<std::tuple<int, int, bool, bool>> tiles;
    };
    // Types 0 to 2 mirror odd columns left-right and odd rows top-bottom; types 1 and 2 admit only
    // tiles whose column plus row is odd or even. Type 3 mirrors nothing, type 4 rows only and
    // type 5 columns only. Tiles are listed column by column, which is the order expected back.
    const Case cases[] = {
        {0, {{0, 0, false, false}, {0, 1, false, true}, {1, 0, true, false}, {1, 1, true, true}}},
        {1, {{0, 1, false, true}, {1, 0, true, false}}},
        {2, {{0, 0, false, false}, {1, 1, true, true}}},
        {3, {{0, 0, false, false}, {0, 1, false, false}, {1, 0, false, false}, {1, 1, false, false}}},
        {4, {{0, 0, false, false}, {0, 1, false, true}, {1, 0, false, false}, {1, 1, false, true}}},
        {5, {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, false}, {1, 1, true, false}}},
    };
    // The first sector's stamp: jitter becomes 1 - 0.25, the angle 0.75.
    const IntPoint offset{ftol(20.0 * portableSin(0.75)), ftol(20.0 * portableCos(0.75))};
    const IntPoint first{0, 30};
    const IntPoint second{ftol(30.0 * portableSin(1.0)), ftol(30.0 * portableCos(1.0))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tileType);
        layout.tileType = c.tileType;
        Sphere b;
        const std::vector<SphereStamp> all = b.stamps(layout);
        ASSERT_EQ(all.size(), 2 * c.tiles.size());
        for (size_t k = 0; k < c.tiles.size(); ++k) {
            const auto [n, j, flipX, flipY] = c.tiles[k];
            // The sector is the outer loop: sector 0 fills the first entries, one per admitted
            // tile, and sector 1 starts right after them.
            const SphereStamp& st = all[k];
            EXPECT_EQ(st.sector, 0);
            EXPECT_EQ(st.column, n);
            EXPECT_EQ(st.row, j);
            const int sx = flipX ? -1 : 1, sy = flipY ? -1 : 1;
            // A mirrored tile measures the centre from its far edge. Column 1 gives 100 - 10 = 90
            // when mirrored and 50 + 10 = 60 when not.
            const IntPoint tip{flipX ? (n + 1) * 50 - 10 : n * 50 + 10, flipY ? (j + 1) * 40 - 8 : j * 40 + 8};
            EXPECT_EQ(st.tip, tip);
            EXPECT_EQ(st.centre, (IntPoint{tip.x + sx * offset.x, tip.y + sy * offset.y}));
            EXPECT_EQ(st.first, (IntPoint{tip.x + sx * first.x, tip.y + sy * first.y}));
            EXPECT_EQ(st.second, (IntPoint{tip.x + sx * second.x, tip.y + sy * second.y}));
        }
        EXPECT_EQ(all[c.tiles.size()].sector, 1);
    }
}

// The jitter turns into step minus jitter at each sector: 0.5 becomes 1.0, then 0.5 again. The
// reflection takes the complement within the same sector, so a pair mirrors about the sector's
// middle line at 0.75.
TEST_F(SphereTest, TheJitterAlternatesAndTheReflectionMirrorsItInTheSector) {
    const SphereLayout layout{.symmetry = 4, .tileWidth = 400, .tileHeight = 400, .xOrigin = 200, .yOrigin = 200,
                              .step = 1.5f, .jitter = 0.5f, .distance = 100.0f, .reflect = true};
    Sphere b;
    const std::vector<SphereStamp> all = b.stamps(layout);
    ASSERT_EQ(all.size(), 8u);
    // Sector i's own stamp at i x 1.5 + 1.0, 0.5, 1.0, 0.5, ...; its reflection at the other one.
    const float own[] = {1.0f, 0.5f, 1.0f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto at = [](float a) {
            return IntPoint{200 + ftol(100.0 * portableSin(a)), 200 + ftol(100.0 * portableCos(a))};
        };
        const float base = float(i) * 1.5f;
        // With one tile the stamps come in pairs, the sector's own at 2i and its reflection at 2i
        // + 1.
        EXPECT_FALSE(all[size_t(2 * i)].mirror);
        EXPECT_EQ(all[size_t(2 * i)].centre, at(base + own[i]));
        EXPECT_TRUE(all[size_t(2 * i + 1)].mirror);
        EXPECT_EQ(all[size_t(2 * i + 1)].centre, at(base + (1.5f - own[i])));
        EXPECT_EQ(all[size_t(2 * i + 1)].first, all[size_t(2 * i)].first) << "the same wedge";
    }
}

// Type 1 admits tiles with an odd column plus row. A single tile is (0, 0), so it is skipped, and
// the module must run on quietly with nothing to draw.
TEST_F(SphereTest, TileTypeOneWithOneTileStampsNothing) {
    Sphere b;
    b.set(kTileType, 1).begin(2);
    b.run(20);
    EXPECT_EQ(b.lit(), 0);
}

TEST_F(SphereTest, ClipTilesKeepsStampsInsideTheirTile) {
    // Tile type 1 over 2 x 1 tiles admits tile (1, 0) only; stamps of 66
    // pixels about its centre reach into tile 0 unless clipped.
    for (int clipTiles : {0, 1}) {
        SCOPED_TRACE(clipTiles);
        Sphere b;
        b.set(kXTiling, 2).set(kTileType, 1).set(kClipTiles, clipTiles).set(kRadius, 0).begin(2);
        ASSERT_EQ(b.draw(), 0);
        // A 66-pixel stamp about x = 72 spans columns 39 to 105, so it crosses the tile edge at 48
        // by nine pixels. With a smaller stamp the unclipped case would light nothing on the left.
        ASSERT_EQ(b.s().stampSize, 66);
        int left = 0, right = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) (x < 48 ? left : right) += b.frame.pixel(x, y) != 0;
        EXPECT_GT(right, 1000);
        if (clipTiles)
            EXPECT_EQ(left, 0);
        else
            EXPECT_GT(left, 0);
    }
}

// Stamps pile up over the calls: a lit pixel may change colour but must not return to 0. The
// colour factor is checked first because the test needs the sprite to change with the distance.
TEST_F(SphereTest, NothingIsErasedAndTheSpriteFollowsTheDistance) {
    // Radius "Random": a new distance every call picks among the sprites
    // (the colour factor drawn at start is not 0 for this seed).
    Sphere b;
    b.source(kRadius, kSourceRandom).set(kSymmetry, 6).begin(12);
    ASSERT_NE(b.s().colourFactor, 0);
    std::vector<uint8_t> before = b.pixels();
    std::set<uint8_t> values;
    for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(b.draw(), 0);
        const std::vector<uint8_t> after = b.pixels();
        for (size_t p = 0; p < after.size(); ++p) {
            ASSERT_FALSE(before[p] != 0 && after[p] == 0) << "call " << k << " erased pixel " << p;
            values.insert(after[p]);
        }
        before = after;
    }
    EXPECT_GT(values.size(), 120u) << "several sprites' index ranges";
}

TEST_F(SphereTest, DurationRestartsWithNewSpritesAndControls) {
    Sphere b;
    b.set(kDuration, 1).begin(9);
    const uint32_t firstRestart = b.s().restartTime;
    // The clock starts at 1000 ms and Duration 1 adds one second, so the restart is due at 2000.
    EXPECT_EQ(firstRestart, 1000u + 1000u);
    // Changed while the module runs. The two checks after the 900 ms show that Type waits for the
    // restart.
    b.set(kType, kBlobVerticalBars).set(kSymmetry, 2).set(kClip, 1);
    b.run(30, 30); // 900 ms: not yet
    EXPECT_EQ(b.s().restartTime, firstRestart);
    EXPECT_EQ(b.s().shape, kBlobDiscs);
    // Five more steps of 30 ms take the clock from 1900 to 2050, just past the restart time.
    b.run(5, 30);
    EXPECT_GT(b.s().restartTime, firstRestart);
    EXPECT_EQ(b.s().shape, kBlobVerticalBars);
    EXPECT_EQ(b.s().clipSector, 0) << "two sectors: no sector clip";
    // The sprites were rendered again as stripes: every column one value.
    const gfx::Surface& sprite = b.s().sprites[3];
    // A disc varies down a column, while a vertical stripe does not, so one column is enough to
    // tell the new sprites from the old.
    for (int y = 0; y < sprite.height(); ++y) ASSERT_EQ(sprite.pixel(7, y), sprite.pixel(7, 0)) << y;
}

// Calls the module's operations directly, in the order allocate, start, draw, free, since the rig
// would supply a frame. With a null, zero-sized one the calls must still return 0, and free must
// clear the state pointer.
TEST_F(SphereTest, WithoutAFrameNothingIsDrawn) {
    ModuleLists lists;
    VirtualClock clock{1000};
    std::atomic<int32_t> running{1};
    lists.environment = {nullptr, 0, 0, nullptr, &clock, &running};
    ModuleContext* m = addModule(lists, kKindSphere);
    m->ops.allocate(*m);
    m->ops.start(*m);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(m->ops.draw(*m), 0);
    m->ops.free(*m);
    EXPECT_EQ(m->state, nullptr);
}

// 128 sectors with reflections over 400 tiles come to 102,400 stamps, so a call has to notice a
// stop or an empty budget by itself. Being cut short is not an error: draw still returns 0.
TEST_F(SphereTest, AStopOrASpentBudgetEndsTheCall) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "budget spent");
        Sphere b;
        b.set(kSymmetry, 128).set(kXTiling, 20).set(kYTiling, 20).set(kReflect, 1).begin(2);
        if (stop)
            b.running = 0;
        else
            b.painter.setWorkBudget(0);
        ASSERT_EQ(b.draw(), 0);
        EXPECT_EQ(b.lit(), 0);
        // Both limits are lifted whichever one was set, and the same module then draws, so the
        // cut-short call left it usable.
        b.running = 1;
        b.painter.setWorkBudget(-1);
        ASSERT_EQ(b.draw(), 0);
        EXPECT_GT(b.lit(), 0);
    }
}

// Compares whole frames with stored ones, to catch changes in the combined result that the
// separate tests miss. Seeds, call counts and clock steps are part of the picture; changing one
// calls for a new stored frame.
TEST_F(SphereTest, GoldenFrames) {
    {
        Sphere b(160, 120);
        b.set(kClip, 1).set(kReflect, 1).source(kRadius, kSourceRandom).set(kSize, 60).begin(1234);
        b.run(30, 30);
        expectGoldenFrame(b.frame, "sphere_sectors");
    }
    {
        Sphere b(160, 120);
        b.set(kType, kBlobVerticalBars).set(kXTiling, 2).set(kYTiling, 2).set(kSymmetry, 5).set(kReflect, 1);
        b.set(kClip, 1).set(kSize, 80).source(kRadius, kSourceRandom).begin(4321);
        b.run(20, 30);
        expectGoldenFrame(b.frame, "sphere_striped_tiles");
    }
}

} // namespace
} // namespace lumio

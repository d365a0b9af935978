/*
 * Drives the Cube module through whole runs on a small frame and checks its geometry, trail, tiles
 * and restarts. A run sets controls, calls begin with a seed, draws, and may call end, which
 * flushes the trail. Each draw call stores its parameters in a history and erases the block that
 * has grown too old; trail length 300 turns erasing off. Several tests rely on every call having
 * its own palette colour, so a pixel tells which call drew it. Others compute boxes with
 * cubeGeometry and cubeBoxPoints and compare them with the module's own output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/trig.h"
#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/cube.h"

namespace lumio {
namespace {

using namespace cube_slot;

// A rig for the Cube kind with typed access to its state. Controls are set before begin, since a
// control with a fixed source is read at the start and keeps that value. The state exists after
// begin, so s() must not be used earlier. The default frame gives a half width of 48 and a half
// height of 36, which the worked numbers below use.
struct Cube : ModuleRig {
    explicit Cube(int w = 96, int h = 72) : ModuleRig(kKindCube, w, h) {}
    CubeState& s() { return state<CubeState>(); }
    // Fixed spins instead of the default random ones.
    Cube& spins(int32_t cube, int32_t block) {
        // The source must be changed as well as the value: with the default random source, the
        // start would replace the value with a new draw from 10 to 20.
        for (int slot : {kCubeXRotate, kCubeYRotate, kCubeZRotate}) source(slot, kSourceSet).set(slot, cube);
        for (int slot : {kBlockXRotate, kBlockYRotate, kBlockZRotate}) source(slot, kSourceSet).set(slot, block);
        return *this;
    }
};

using CubeTest = ModuleTest;

bool nothingErased(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    // A lit pixel may change to another colour, because later blocks draw over earlier ones; only
    // a change from lit to 0 counts as erasing.
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] != 0 && after[k] == 0) return false;
    return true;
}

// The box as the module draws it: the polyline c0 .. c7 and five closing edges.
void drawBoxByHand(gfx::Painter& p, const std::array<gfx::Point, 8>& c) {
    // The polyline gives seven edges: three of the front face, the link from c3 to c4, and three
    // of the back face. The five pairs add the closing edge of each face, 0-3 and 7-4, and the
    // other three links, 6-1, 7-0 and 5-2, which makes twelve.
    p.Polyline(c);
    for (auto [a, b] : {std::pair{0, 3}, {7, 4}, {6, 1}, {7, 0}, {5, 2}}) {
        p.MoveToEx(c[a].x, c[a].y);
        p.LineTo(c[b].x, c[b].y);
    }
}

TEST_F(CubeTest, ShortTrailsEraseExactlyWhatTheyDrewAndLeaveNoTrace) {
    struct Case {
        const char* what;
        int trail, width, symmetry, xTiling, yTiling, tileType, cubes, cubeSize;
        bool live = false; // the grid, the sizes and the sweep moving
    };
    const Case cases[] = {
        {"shortest trail", 1, 1, 1, 1, 1, 0, 1, 40},
        {"the default trail and copies", 2, 1, 3, 1, 1, 0, 2, 90},
        {"wide pen, mirrored tiles", 5, 3, 4, 2, 2, 0, 2, 30},
        {"chequered tiles", 7, 2, 2, 3, 2, 1, 3, 20},
        {"grid, sizes and sweep moving", 4, 2, 3, 1, 1, 0, 2, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cube b;
        b.set(kTrailLength, c.trail).set(kWidth, c.width).set(kSymmetry, c.symmetry).set(kXTiling, c.xTiling);
        b.set(kYTiling, c.yTiling).set(kTileType, c.tileType).set(kCubeSize, c.cubeSize);
        for (int slot : {kXCubes, kYCubes, kZCubes}) b.set(slot, c.cubes);
        if (c.live) {
            // These controls change from call to call, so a block has to be erased with the values
            // it was drawn with. Erasing with the current grid, size or sweep would miss old
            // pixels, which the age check below would find.
            for (auto [slot, lo, hi] : {std::tuple{kXCubes, 1, 3}, {kZCubes, 1, 4}, {kCubeSize, 10, 60},
                                        {kBlockSize, 10, 80}, {kSweep, 180, 360}}) {
                b.source(slot, kSourceOscFast);
                b.module->control(slot).rangeLo = lo;
                b.module->control(slot).rangeHi = hi;
            }
        }
        b.begin(7);
        // Call j draws with palette index j, so a pixel's value names the
        // call that drew it last.
        for (int k = 1; k <= c.trail + 30; ++k) {
            // Pixel values are the palette index plus 10, so 11 means call 1. The longest run is
            // 37 calls, so the indices do not repeat. With a trail of 2, call 3 may still show
            // calls 2 and 3, and the oldest must be greater than 3 - 2 = 1.
            ASSERT_EQ(b.draw(), 0);
            int oldest = 256;
            for (uint8_t v : b.pixels())
                if (v != 0) oldest = std::min(oldest, v - 10);
            ASSERT_LT(oldest, 256) << "call " << k << " drew nothing";
            EXPECT_GT(oldest, k - c.trail) << "call " << k << " still shows call " << oldest;
        }
        b.end();
        EXPECT_EQ(b.lit(), 0) << "the flush at free left a trace";
    }
}

TEST_F(CubeTest, TheDefaultTrailErasesTheBlockOfTwoCallsEarlier) {
    Cube b;
    b.set(kCubeSize, 30).begin(3);
    // Both history positions start at the trail length. Call 1 is stored at 2, call 2 at 3 and
    // call 3 at 4, which leaves the write position at 5. The erase position stays at 2 until the
    // trail is full, then call 3 erases entry 2, which is call 1.
    EXPECT_EQ(b.s().trailFrames, 2);
    EXPECT_EQ(b.s().historyWrite, 2);
    EXPECT_EQ(b.s().historyErase, 2);
    b.run(2);
    EXPECT_EQ(b.s().trailFill, 2);
    const std::vector<uint8_t> second = b.pixels();
    // Call 1 must still show before the third call, or its absence afterwards would prove nothing.
    ASSERT_GT(b.countValue(11), 0);
    b.run(1);
    EXPECT_EQ(b.s().historyErase, 3);
    EXPECT_EQ(b.s().historyWrite, 5);
    EXPECT_EQ(b.countValue(11), 0) << "call 1 is gone";
    for (size_t k = 0; k < second.size(); ++k)
        if (second[k] == 11) {
            ASSERT_NE(b.pixels()[k], 11) << "pixel " << k;
        }
    EXPECT_GT(b.countValue(12), 0) << "call 2 stays";
}

TEST_F(CubeTest, TrailLength300NeverErasesNotEvenAtRestartOrFree) {
    Cube b;
    b.set(kTrailLength, 300).set(kDuration, 5).set(kCubeSize, 20).begin(11);
    // With erasing off, the write position starts at 0 instead of the trail length, so the entry
    // for a call is its number less one. The hand-drawn frame further down relies on this.
    EXPECT_EQ(b.s().historyWrite, 0);
    std::vector<uint8_t> before = b.pixels();
    // 320 calls at 20 ms cover 6.4 s and so pass the 5 s restart. Comparing each frame with the
    // one before pins a lost pixel to the call that erased it, including the call that restarts.
    for (int k = 0; k < 320; ++k) {
        ASSERT_EQ(b.draw(), 0);
        b.clock.advance(20);
        const std::vector<uint8_t> after = b.pixels();
        ASSERT_TRUE(nothingErased(before, after)) << "call " << k + 1;
        before = after;
    }
    EXPECT_EQ(b.s().historyErase, 0);
    EXPECT_LT(b.s().trailFill, 320) << "the restart at 5 s starts the count again";
    b.end();
    EXPECT_EQ(b.pixels(), before);
}

TEST_F(CubeTest, CellsSitOnARegularGridWhoseZCentresLackTheHalfSpacing) {
    struct Case {
        int32_t xCubes, yCubes, zCubes, i, j, k;
        Point3D centre;
    };
    // Half width 48, "Block Size" 30: the grid extent is 0.75 x 48 = 36.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, {0, 0, -18}}, // a single box, half a spacing towards the camera
        {2, 2, 2, 0, 0, 0, {-9, -9, -18}},
        {2, 2, 2, 1, 1, 1, {9, 9, 0}},
        {3, 4, 3, 2, 0, 1, {12, -13.5, -6}},
    };
    for (const Case& c : cases) {
        CubeParams p;
        p.xCubes = c.xCubes;
        p.yCubes = c.yCubes;
        p.zCubes = c.zCubes;
        p.blockSize = 30 * 0.025f;
        p.cubeSize = 90 * 0.025f;
        p.symmetry = 1;
        // In x and y a cell centre is -18 + (index + 0.5) x spacing, while z leaves out the 0.5.
        // For the last case the spacings are 12, 9 and 12: x is -18 + 2.5 x 12 = 12, y is -18 +
        // 4.5 = -13.5, and z is -18 + 12 = -6.
        const Point3D centre = cubeGeometry(p, 48).cellCentre(c.i, c.j, c.k);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-5);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-5);
        EXPECT_NEAR(centre.z, c.centre.z, 1e-5);
    }
    // Unturned corners: the box is 2.25 x 48 = 108 across, shared by the grid counts.
    CubeParams p;
    p.xCubes = 2;
    p.yCubes = 3;
    p.zCubes = 4;
    p.cubeSize = 90 * 0.025f;
    const CubeGeometry g = cubeGeometry(p, 48);
    // Each coordinate is plus or minus 108 divided by the count on its axis: 108 / 2 = 54, 108 / 3
    // = 36 and 108 / 4 = 27. The corner order matters as much as the values, because the edges are
    // drawn by corner number.
    const std::array<Point3D, 8> corners{Point3D{-54, -36, -27}, {54, -36, -27}, {54, 36, -27}, {-54, 36, -27},
                                         {-54, 36, 27},          {54, 36, 27},   {54, -36, 27}, {-54, -36, 27}};
    for (size_t c = 0; c < 8; ++c) {
        EXPECT_NEAR(g.corners[c].x, corners[c].x, 1e-4) << "c" << c;
        EXPECT_NEAR(g.corners[c].y, corners[c].y, 1e-4) << "c" << c;
        EXPECT_NEAR(g.corners[c].z, corners[c].z, 1e-4) << "c" << c;
    }
}

TEST_F(CubeTest, CornersTooNearTheCameraLandOnTheFramesOrigin) {
    // Half width 2000 and both sizes 2.5: the front face lies at z = -7500,
    // behind the camera at -3000; the back face at z = 2500 is in view.
    CubeParams p;
    p.xCubes = p.yCubes = p.zCubes = 1;
    p.cubeSize = p.blockSize = 100 * 0.025f;
    p.symmetry = 1;
    Camera3D camera = createCamera();
    setViewport(camera, {0, 0, 4000, 3000});
    camera.camZ = -3000;
    camera.focal = 3000;
    // The cell centre is at z = -2500 and the corners lie 5000 to either side. The front corners
    // are 4500 behind the camera and get the 0, 0 of a refused projection, so edges that use them
    // run to the frame's top left corner. The back corners have depth 5500 and project normally.
    const std::array<gfx::Point, 8> box = cubeBoxPoints(cubeGeometry(p, 2000), camera, 0, 0, 0, 0);
    for (int c : {0, 1, 2, 3}) EXPECT_EQ(box[c], (gfx::Point{0, 0})) << "c" << c;
    for (int c : {4, 5, 6, 7}) EXPECT_NE(box[c], (gfx::Point{0, 0})) << "c" << c;
    EXPECT_EQ(box[5], (gfx::Point{2000 + 2727, 1500 - 2727})) << "5000 / 5500 x 3000 from the axis";
}

TEST_F(CubeTest, ACubeSizeOfZeroCollapsesEveryBoxOntoItsCellCentre) {
    {
        Cube b;
        b.set(kCubeSize, 0).set(kWidth, 1).begin(13);
        b.run(5);
        EXPECT_EQ(b.lit(), 0) << "one-pixel lines of no length draw nothing";
    }
    Cube b;
    // Symmetry 1 leaves a single copy per cell, so the eight centres gathered below account for
    // everything drawn. The wider pen makes a line of no length visible as a dot.
    b.set(kCubeSize, 0).set(kWidth, 3).set(kSymmetry, 1).set(kTrailLength, 300).begin(13);
    ASSERT_EQ(b.draw(), 0);
    const CubeGeometry g = cubeGeometry(b.s().params, b.s().halfW);
    std::vector<gfx::Point> centres;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const std::array<gfx::Point, 8> box = cubeBoxPoints(g, b.s().camera, i, j, k, 0);
                for (const gfx::Point& corner : box) EXPECT_EQ(corner, box[0]);
                centres.push_back(box[0]);
            }
    ASSERT_GT(b.lit(), 0);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x) {
            if (b.frame.at(x, y) == 0) continue;
            // A pen three wide reaches one pixel to either side of its point; the limit of 2
            // leaves a pixel to spare.
            const bool nearCentre = std::any_of(centres.begin(), centres.end(), [&](const gfx::Point& c) {
                return std::abs(c.x - x) <= 2 && std::abs(c.y - y) <= 2;
            });
            EXPECT_TRUE(nearCentre) << x << "," << y;
        }
}

TEST_F(CubeTest, SymmetryCopiesTurnAboutTheViewAxisAndEachBoxHasTwelveEdges) {
    Cube b;
    b.spins(12, 17).set(kSymmetry, 3).set(kCubeSize, 20).set(kWidth, 2).set(kTrailLength, 300).begin(17);
    b.run(4);
    const CubeState& s = b.s();
    const CubeGeometry g = cubeGeometry(s.params, s.halfW);
    // The step equals 6.283 / 3, slightly less than a third of a turn. The expected angle below
    // has to use the same value and not 2 pi / 3.
    EXPECT_FLOAT_EQ(g.copyStep, 2.0943333f);

    // Copy c of a box is copy 0 turned by c x 2.0943 about the frame's centre
    // (up to the truncation of both sets of screen points).
    for (int copy = 1; copy < 3; ++copy) {
        // Cell (1, 0, 1) lies off the view axis, so the turn moves the whole box and does not just
        // spin it in place.
        const auto first = cubeBoxPoints(g, s.camera, 1, 0, 1, 0);
        const auto turned = cubeBoxPoints(g, s.camera, 1, 0, 1, copy);
        for (size_t c = 0; c < 8; ++c) {
            // Screen y grows downwards, so it is flipped to compare with a turn in the plane. The
            // turn leaves depth unchanged, which is why it holds for projected points too.
            const double x0 = first[c].x - 48.0, y0 = 36.0 - first[c].y;
            const double x1 = turned[c].x - 48.0, y1 = 36.0 - turned[c].y;
            // rotatePointXY turns clockwise as seen with y upwards.
            const double a = copy * 2.0943333;
            // Truncation moves a point by less than 1 on each axis. Turning the first set can
            // combine its two errors to at most 1.41, and the second set adds less than 1, so the
            // difference stays below 2.5.
            EXPECT_NEAR(x1, x0 * std::cos(a) + y0 * std::sin(a), 2.5) << "copy " << copy << " c" << c;
            EXPECT_NEAR(y1, y0 * std::cos(a) - x0 * std::sin(a), 2.5) << "copy " << copy << " c" << c;
        }
    }

    // The frame drawn by hand: each call's block over the ones before.
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    for (int call = 1; call <= 4; ++call) {
        // The parameters come from the history because s.params describes the latest call only,
        // and each call turned the boxes further. Calls must be drawn oldest first, since later
        // colours cover earlier ones; inside a call the colour is the same, so the order of boxes
        // does not matter.
        const CubeParams& params = (*s.history)[static_cast<size_t>(call - 1)];
        const CubeGeometry at = cubeGeometry(params, s.halfW);
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 2, gfx::paletteIndex(call)));
        for (int copy = 0; copy < 3; ++copy)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    for (int k = 0; k < 2; ++k) drawBoxByHand(p, cubeBoxPoints(at, s.camera, i, j, k, copy));
    }
    EXPECT_EQ(b.pixels(), ModuleRig::pixelsOf(want));
    EXPECT_EQ(b.painter.pen(), gfx::kBlackPen) << "the stock black pen is selected back";
    EXPECT_FALSE(b.painter.hasClip()) << "the clip is the whole frame again";
}

TEST_F(CubeTest, TilesAreAlwaysClippedAndShowTheBlockWhereTheTileTypeAdmitsIt) {
    struct Case {
        int tileType, cx, cy;
        std::vector<std::pair<int, int>> lit;  // the tiles that show the block
        std::vector<std::pair<int, int>> same; // tiles that equal tile (0, 0) moved over
    };
    const Case cases[] = {
        {1, 2, 2, {{1, 0}, {0, 1}}, {}},
        {2, 2, 2, {{0, 0}, {1, 1}}, {}},
        {3, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {4, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 0}}},
        {5, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1}}},
        {0, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}},
        {1, 1, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType) + ", " + std::to_string(c.cx) + " x " +
                     std::to_string(c.cy));
        Cube b;
        // Boxes far larger than a tile: only the clip keeps them inside.
        b.set(kTileType, c.tileType).set(kXTiling, c.cx).set(kYTiling, c.cy).set(kCubeSize, 100);
        b.set(kTrailLength, 300).begin(19);
        b.run(3);
        // The frame divides evenly by every count used here, so no strip is left over and x / tw
        // below stays a valid column.
        const int tw = 96 / c.cx, th = 72 / c.cy;
        for (int n = 0; n < c.cx; ++n)
            for (int i = 0; i < c.cy; ++i) {
                int lit = 0;
                for (int y = i * th; y < (i + 1) * th; ++y)
                    for (int x = n * tw; x < (n + 1) * tw; ++x) lit += b.frame.at(x, y) != 0;
                // In each pair the column comes first. Type 1 shows tiles whose column and row add
                // up to an odd number, type 2 the even ones. That is why the last case, type 1
                // with a single tile at (0, 0), shows nothing at all.
                const bool admitted = std::find(c.lit.begin(), c.lit.end(), std::pair{n, i}) != c.lit.end();
                EXPECT_EQ(lit > 0, admitted) << "tile " << n << "," << i;
            }
        int outside = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) {
                const int n = x / tw, i = y / th;
                const bool admitted = std::find(c.lit.begin(), c.lit.end(), std::pair{n, i}) != c.lit.end();
                outside += !admitted && b.frame.at(x, y) != 0;
            }
        EXPECT_EQ(outside, 0);
        // Equal tiles are copies without mirroring: every tile in type 3, tiles side by side in
        // type 4, and tiles one above the other in type 5. Type 0 makes no such claim and is
        // checked only for being lit.
        for (auto [n, i] : c.same)
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    ASSERT_EQ(b.frame.at(n * tw + x, i * th + y), b.frame.at(x, y)) << n << "," << i;
    }
}

TEST_F(CubeTest, DurationRestartsTheBoxesUnturnedAndKeepsTheBlocksOrientation) {
    Cube b;
    b.set(kDuration, 1).set(kCubeSize, 30).begin(29);
    const uint32_t t0 = b.clock.ticks();
    EXPECT_EQ(b.s().restartTime, t0 + 1000);
    b.run(4, 250);
    // The restart needs a tick later than the restart time. At exactly t0 + 1000 the fifth call
    // still draws normally; one millisecond later the module starts again.
    b.clock.set(t0 + 1000);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().colour, 5) << "no restart while the tick equals the restart time";
    const CubeState& s = b.s();
    // This has to be a copy taken before the restarting call: s refers to the live state, and the
    // start may choose new spins. The restarting call first turns the block by the old spins and
    // then restarts, so the kept angles include that last step.
    CubeParams drawn = s.params; // what the restarting call turns the block to
    drawn.blockAngleX += s.blockSpin[0];
    drawn.blockAngleY += s.blockSpin[1];
    drawn.blockAngleZ += s.blockSpin[2];
    b.clock.set(t0 + 1001);
    ASSERT_EQ(b.draw(), 0);
    // The restarting call returns 0 like a drawn one but leaves the frame empty, and the colour
    // count is back at 0, so the next call is call 1 again.
    EXPECT_EQ(b.lit(), 0) << "the flush erased the whole trail";
    EXPECT_EQ(s.colour, 0);
    EXPECT_EQ(s.trailFill, 0);
    EXPECT_EQ(s.historyWrite, 2);
    EXPECT_EQ(s.historyErase, 2);
    // The next restart is counted from the tick of this one, not from the time it was due: t0 +
    // 1001 + 1000.
    EXPECT_EQ(s.restartTime, t0 + 2001);
    EXPECT_EQ(s.params.cubeAngleX, 0.0f);
    EXPECT_EQ(s.params.cubeAngleY, 0.0f);
    EXPECT_EQ(s.params.cubeAngleZ, 0.0f);
    EXPECT_NE(drawn.blockAngleX, 0.0f);
    EXPECT_EQ(s.params.blockAngleX, drawn.blockAngleX);
    EXPECT_EQ(s.params.blockAngleY, drawn.blockAngleY);
    EXPECT_EQ(s.params.blockAngleZ, drawn.blockAngleZ);
    // The camera is placed again at every start.
    EXPECT_EQ(s.camera.camZ, -3000.0);
    EXPECT_EQ(s.camera.focal, 3000.0);
    EXPECT_EQ(s.camera.halfWidth, 48.0);
    EXPECT_EQ(s.camera.halfHeight, 36.0);
}

TEST_F(CubeTest, SpinsAreTheRotateControlsInThirdsOfAMilliradianPerCall) {
    Cube b;
    // The two single settings come after spins, which would otherwise overwrite them with 15 and
    // 30.
    b.spins(15, 30).set(kCubeZRotate, 0).set(kBlockYRotate, 100).begin(31);
    const CubeState& s = b.s();
    // The product is formed in double and narrowed to float once, so the stored value can be
    // compared exactly. 15 gives about 0.005 radians per call and 100 about 0.033.
    EXPECT_EQ(s.cubeSpin[0], static_cast<float>(15 * 0.00033333333));
    EXPECT_EQ(s.cubeSpin[2], 0.0f);
    EXPECT_EQ(s.blockSpin[1], static_cast<float>(100 * 0.00033333333));
    b.run(3);
    EXPECT_EQ(s.params.cubeAngleX, 3 * s.cubeSpin[0]);
    EXPECT_EQ(s.params.cubeAngleZ, 0.0f);
    EXPECT_EQ(s.params.blockAngleX, s.blockSpin[0] + s.blockSpin[0] + s.blockSpin[0]);
    EXPECT_EQ(s.params.cubeSize, static_cast<float>(90 * 0.025));
    EXPECT_EQ(s.params.blockSize, static_cast<float>(30 * 0.025));

    // The default rotate controls draw new rates in 10..20 at every start.
    Cube r;
    r.begin(37);
    for (int slot : {kCubeXRotate, kCubeYRotate, kCubeZRotate, kBlockXRotate, kBlockYRotate, kBlockZRotate}) {
        EXPECT_GE(r.module->control(slot).value, 10);
        EXPECT_LE(r.module->control(slot).value, 20);
    }
}

TEST_F(CubeTest, LiveControlsMoveTheGridSpinsAndSizesButNotTheControls) {
    Cube b;
    b.source(kXCubes, kSourceOscFast).source(kCubeYRotate, kSourceNoise).source(kBlockSize, kSourceOscFast);
    b.module->control(kXCubes).rangeLo = 1;
    b.module->control(kXCubes).rangeHi = 5;
    b.set(kCubeSize, 20).begin(41);
    // Taken after begin, because the start may itself change a control. The final check then shows
    // that the moving values went into the parameters and spins while the stored setting stayed
    // put.
    const int32_t xCubes = b.module->control(kXCubes).value;
    std::set<int32_t> grids;
    std::set<float> spins, sizes;
    for (int k = 0; k < 80; ++k) {
        ASSERT_EQ(b.draw(), 0);
        b.clock.advance(30);
        grids.insert(b.s().params.xCubes);
        spins.insert(b.s().cubeSpin[1]);
        sizes.insert(b.s().params.blockSize);
        EXPECT_EQ(b.s().params.yCubes, 2) << "a Set control keeps its start value";
        EXPECT_EQ(b.s().penWidth, 1);
    }
    // The limits sit below what the ranges allow, four of the five possible grids for instance, so
    // the test proves movement without depending on which values the sources visit.
    EXPECT_GE(grids.size(), 4u);
    EXPECT_GE(spins.size(), 5u);
    EXPECT_GE(sizes.size(), 4u);
    EXPECT_EQ(b.module->control(kXCubes).value, xCubes);
}

TEST_F(CubeTest, ARefusedCallChangesNothing) {
    Cube b;
    b.set(kDrawStart, 50).set(kDrawStop, 100).set(kCubeSize, 30).begin(43);
    b.run(5);
    const CubeState& s = b.s();
    // These are copies, while s stays tied to the live state. A refused call that moved the colour
    // or the history positions would upset the link between calls, entries and erasing, even if
    // the frame looked unchanged.
    const int32_t colour = s.colour, fill = s.trailFill, write = s.historyWrite, erase = s.historyErase;
    const float angle = s.params.cubeAngleX, blockAngle = s.params.blockAngleZ;
    const std::vector<uint8_t> frame = b.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(b.draw(), kDrawWindowClosed);
    EXPECT_EQ(s.colour, colour);
    EXPECT_EQ(s.trailFill, fill);
    EXPECT_EQ(s.historyWrite, write);
    EXPECT_EQ(s.historyErase, erase);
    EXPECT_EQ(s.params.cubeAngleX, angle);
    EXPECT_EQ(s.params.blockAngleZ, blockAngle);
    EXPECT_EQ(b.pixels(), frame);
}

TEST_F(CubeTest, WithoutAStateEveryOperationDoesNothing) {
    // What a failed allocation leaves: no state at all.
    Cube b;
    seedRandom(1);
    // begin is left out on purpose, so nothing has been allocated. Start, draw and free must each
    // test for the missing state and return 0, and s() may not be used here.
    EXPECT_EQ(b.module->ops.start(*b.module), 0);
    EXPECT_EQ(b.draw(), 0);
    EXPECT_EQ(b.module->ops.free(*b.module), 0);
    EXPECT_EQ(b.lit(), 0);
}

TEST_F(CubeTest, AStopOfTheDisplayEndsAPassBetweenTwoBoxes) {
    Cube b;
    b.set(kXCubes, 20).set(kYCubes, 20).set(kZCubes, 20).set(kSymmetry, 20).set(kCubeSize, 10).begin(47);
    // Cleared after begin, so the module is started normally and only the pass over the boxes is
    // cut short. The 160000 boxes are 20 x 20 x 20 cells times 20 copies.
    b.running = 0;
    ASSERT_EQ(b.draw(), 0); // 160000 boxes, none drawn
    EXPECT_EQ(b.lit(), 0);
    EXPECT_EQ(b.s().colour, 1) << "the call itself went ahead";
}

TEST_F(CubeTest, GoldenFrames) {
    {
        Cube b(160, 120);
        // Seed, number of calls and clock step together fix the picture; changing any of them, or
        // the order in which random values are drawn, calls for a new stored frame. This one
        // covers erasing with a trail of 3.
        b.set(kTrailLength, 3).set(kCubeSize, 30).begin(1234);
        b.run(40, 30);
        expectGoldenFrame(b.frame, "cube_trail");
    }
    {
        Cube b(160, 120);
        // The second picture has erasing off and covers what the first leaves out: three copies
        // per box, drawn into two by two tiles.
        b.set(kTrailLength, 300).set(kCubeSize, 25).set(kBlockSize, 60).set(kSymmetry, 3).set(kXTiling, 2);
        b.set(kYTiling, 2).begin(4321);
        b.run(8, 30);
        expectGoldenFrame(b.frame, "cube_symmetry_tiles");
    }
}

} // namespace
} // namespace lumio

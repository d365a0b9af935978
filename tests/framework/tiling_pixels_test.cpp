#include <gtest/gtest.h>

#include "framework/tiling.h"
#include "gfx/painter.h"
#include "gfx/surface.h"

namespace lumio {
namespace {

// A frame whose source tile (tw x th at sx) carries a value per pixel that
// tells its position, so every copy shows how it was oriented.
struct Frame {
    Frame(int w, int h) : surface(w, h), painter(surface) {}
    void paintSource(int sx, int tw, int th) {
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) surface.set(sx + x, y, static_cast<uint8_t>(10 + x + 16 * y));
    }
    uint8_t source(int x, int y) const { return static_cast<uint8_t>(10 + x + 16 * y); }
    gfx::Surface surface;
    gfx::Painter painter;
};

TEST(TilingPixels, TypeFourShowsOddRowsUpsideDown) {
    Frame f(16, 8); // tiles of 8 x 4
    f.paintSource(0, 8, 4);
    replicateTiles(&f.painter, 2, 2, 8, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(f.surface.at(8 + x, y), f.source(x, y)) << "tile (1, 0) unmirrored at " << x << "," << y;
            EXPECT_EQ(f.surface.at(x, 4 + y), f.source(x, 3 - y)) << "tile (0, 1) upside down at " << x << "," << y;
            EXPECT_EQ(f.surface.at(8 + x, 4 + y), f.source(x, 3 - y)) << "tile (1, 1) at " << x << "," << y;
        }
    }
}

TEST(TilingPixels, TypeZeroMirrorsOddColumnsAboutTheirCentre) {
    Frame f(16, 4);
    f.paintSource(0, 8, 4);
    replicateTiles(&f.painter, 2, 1, 8, 4, 0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.surface.at(8 + x, 2), f.source(7 - x, 2)) << x;
}

TEST(TilingPixels, TypeOneCopiesFromTheSecondTileAndLeavesTheFirstEmpty) {
    Frame f(24, 8); // 3 x 2 tiles of 8 x 4
    f.paintSource(8, 8, 4);
    replicateTiles(&f.painter, 3, 2, 8, 4, 1);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(f.surface.at(3, y), 0) << "tile (0, 0) stays empty";
        EXPECT_EQ(f.surface.at(3, 4 + y), f.source(3, 3 - y)) << "tile (0, 1)";
        EXPECT_EQ(f.surface.at(16 + 3, 4 + y), f.source(3, 3 - y)) << "tile (2, 1)";
    }
}

TEST(TilingPixels, ThreeColumnsOf1024NeverTouchTheLastColumn) {
    Frame f(1024, 6);
    f.surface.fill(0);
    for (int y = 0; y < 6; ++y) f.surface.set(1023, y, 200);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 341; ++x) f.surface.set(x, y, static_cast<uint8_t>(10 + x % 200));
    for (int32_t type = 0; type <= 5; ++type) {
        replicateTiles(&f.painter, 3, 2, 341, 3, type);
        for (int y = 0; y < 6; ++y) ASSERT_EQ(f.surface.at(1023, y), 200) << "type " << type;
    }
    // Column 2 (even) is a plain copy: its last pixel is the source tile's last.
    EXPECT_EQ(f.surface.at(682, 0), f.surface.at(0, 0));
    EXPECT_EQ(f.surface.at(1022, 0), f.surface.at(340, 0));
}

TEST(TilingPixels, RingCopiesLandMirroredInOddColumns) {
    Frame f(16, 4); // two tiles of 8 x 4; a ring one pixel in: (1, 1)-(6, 2)
    for (int x = 1; x <= 6; ++x) {
        f.surface.set(x, 1, static_cast<uint8_t>(20 + x));
        f.surface.set(x, 2, static_cast<uint8_t>(40 + x));
    }
    replicateRing(&f.painter, 2, 1, 8, 4, 0, 6, 2, 1, 1, 6, 2, 1, 1, 6, 2);
    for (int x = 1; x <= 6; ++x) {
        EXPECT_EQ(f.surface.at(8 + 7 - x, 1), 20 + x) << x;
        EXPECT_EQ(f.surface.at(8 + 7 - x, 2), 40 + x) << x;
    }
    EXPECT_EQ(f.surface.at(8, 1), 0);
    EXPECT_EQ(f.surface.at(15, 1), 0);
}

TEST(TilingPixels, ResetClipOpensTheWholeFrame) {
    Frame f(10, 10);
    f.painter.IntersectClipRect(0, 0, 5, 5);
    EXPECT_TRUE(f.painter.hasClip());
    resetClip(&f.painter);
    EXPECT_FALSE(f.painter.hasClip());
    resetClip(nullptr); // no frame (configuration program): nothing to do
    replicateTiles(nullptr, 2, 2, 5, 5, 0);
}

} // namespace
} // namespace lumio

namespace lumio {
namespace {

TEST(TilingPixels, VectorFiguresAreClippedPerTileAndTheClipReset) {
    Frame f(20, 10); // 2 x 1 tiles of 10 x 10
    f.painter.SelectObject(gfx::Pen{gfx::PenStyle::Solid, 1, gfx::paletteIndex(5)});
    std::vector<std::vector<IntPoint>> seen;
    // A line from (0, 8) to (38, 8) scales to (0, 8)-(19, 8): wider than a tile.
    drawTiledFigure(&f.painter, std::vector<IntPoint>{{0, 8}, {38, 8}}, 2, 1, 10, 10, 3, true,
                    [&](std::span<const IntPoint> pts) {
                        seen.emplace_back(pts.begin(), pts.end());
                        EXPECT_TRUE(f.painter.hasClip());
                        f.painter.MoveToEx(pts[0].x, pts[0].y);
                        f.painter.LineTo(pts[1].x, pts[1].y);
                    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1][0], (IntPoint{10, 8}));
    EXPECT_FALSE(f.painter.hasClip());
    // Tile 0's line stops at its edge; tile 1 draws its own from x = 10 on.
    EXPECT_EQ(f.surface.at(9, 8), 15);
    EXPECT_EQ(f.surface.at(19, 8), 15);
    EXPECT_EQ(f.surface.at(9, 7), 0);
}

TEST(TilingPixels, SymmetryOneDrawsTheFigureAsItIs) {
    int calls = 0;
    drawSymmetricFigure(nullptr, {{5, 5}}, 1, 17, {1000, 1000}, 1, 1, 640, 480, 0, false,
                        [&](std::span<const IntPoint> pts) {
                            ++calls;
                            EXPECT_EQ(pts[0], (IntPoint{5, 5}));
                        });
    EXPECT_EQ(calls, 1);
    calls = 0;
    drawSymmetricFigure(nullptr, {{5, 5}}, 3, 360, {0, 0}, 2, 2, 320, 240, 1, false,
                        [&](std::span<const IntPoint>) { ++calls; });
    EXPECT_EQ(calls, 3 * 2); // three copies, each in the two tiles type 1 admits
}

} // namespace
} // namespace lumio

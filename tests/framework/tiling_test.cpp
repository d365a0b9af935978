#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/tiling.h"

namespace lumio {
namespace {

TEST(Tiling, TileTypesAdmitAndMirror) {
    struct Case { int32_t type; bool t00, t10, t11, mirrorCols, mirrorRows; };
    const Case cases[] = {
        {0, true, true, true, true, true},   {1, false, true, false, true, true},
        {2, true, false, true, true, true},  {3, true, true, true, false, false},
        {4, true, true, true, false, true},  {5, true, true, true, true, false},
        {6, true, true, true, true, true},   {-1, true, true, true, true, true}, // others act as 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        EXPECT_EQ(tileAdmitted(0, 0, k.type), k.t00);
        EXPECT_EQ(tileAdmitted(1, 0, k.type), k.t10);
        EXPECT_EQ(tileAdmitted(1, 1, k.type), k.t11);
        EXPECT_EQ(tileMirrored(TileAxis::Columns, k.type), k.mirrorCols);
        EXPECT_EQ(tileMirrored(TileAxis::Rows, k.type), k.mirrorRows);
    }
}

// The pixel columns a blit writes, whichever way round it runs.
std::pair<int32_t, int32_t> columnsWritten(const TileBlit& b) {
    return b.dw < 0 ? std::pair{b.dx + b.dw + 1, b.dx} : std::pair{b.dx, b.dx + b.dw - 1};
}

TEST(Tiling, TypeOneWithOneColumnCopiesLikeTypeTwoFromTheFirstTile) {
    const auto one = planReplicateTiles(1, 4, 200, 50, 1);
    const auto two = planReplicateTiles(1, 4, 200, 50, 2);
    // Type 2 copies tile (0, 0) onto itself first; type 1 knows it is the source.
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], two[1]);
    EXPECT_EQ(one[0], (TileBlit{true, 0, 100, 200, 50, 0, 0, 200, 50}));
    // With more columns the source is tile (1, 0), the first tile type 1 admits.
    const auto wide = planReplicateTiles(3, 2, 100, 50, 1);
    ASSERT_EQ(wide.size(), 2u);               // (0, 1) and (2, 1); (1, 0) is the source
    EXPECT_EQ(wide[0].sx, 100);
    EXPECT_EQ(wide[0], (TileBlit{true, 0, 99, 100, -50, 100, 0, 100, 50}));
    EXPECT_EQ(wide[1], (TileBlit{true, 200, 99, 100, -50, 100, 0, 100, 50}));
}

TEST(Tiling, TypeOneOnASingleTileDrawsNothing) {
    EXPECT_TRUE(vectorTiles(1, 1, 640, 480, 1).empty());
    EXPECT_TRUE(planReplicateTiles(1, 1, 640, 480, 1).empty());
    for (int32_t type : {0, 2, 3, 4, 5}) EXPECT_EQ(vectorTiles(1, 1, 640, 480, type).size(), 1u) << type;
}

TEST(Tiling, ThreeColumnsOf1024LeaveTheLastColumnAlone) {
    const TileSize s = tileSize(1024, 768, 3, 2);
    EXPECT_EQ(s.tw, 341);
    EXPECT_EQ(s.th, 384);
    for (int32_t type = 0; type <= 5; ++type) {
        for (const TileBlit& b : planReplicateTiles(3, 2, s.tw, s.th, type)) {
            const auto [lo, hi] = columnsWritten(b);
            EXPECT_GE(lo, 0);
            EXPECT_LE(hi, 1022) << "type " << type;
        }
        for (const VectorTile& t : vectorTiles(3, 2, s.tw, s.th, type)) EXPECT_LE(t.right, 1023);
    }
    const auto ring = planReplicateRing(3, 2, s.tw, s.th, 0, 341, 384, 0, 0, 340, 383, 0, 0, 340, 383);
    for (const TileBlit& b : ring) EXPECT_LE(columnsWritten(b).second, 1022);
}

TEST(Tiling, TypeFourFlipsOddRowsOnly) {
    const auto blits = planReplicateTiles(2, 2, 100, 50, 4);
    ASSERT_EQ(blits.size(), 4u); // rows outer: (0,0) onto itself, (1,0), (0,1), (1,1)
    EXPECT_EQ(blits[0], (TileBlit{true, 0, 0, 100, 50, 0, 0, 100, 50}));
    EXPECT_EQ(blits[1], (TileBlit{true, 100, 0, 100, 50, 0, 0, 100, 50}));  // unmirrored
    EXPECT_EQ(blits[2], (TileBlit{true, 0, 99, 100, -50, 0, 0, 100, 50}));  // upside down
    EXPECT_EQ(blits[3], (TileBlit{true, 100, 99, 100, -50, 0, 0, 100, 50}));
    // Type 0 flips odd columns too.
    EXPECT_EQ(planReplicateTiles(2, 2, 100, 50, 0)[1], (TileBlit{true, 199, 0, -100, 50, 0, 0, 100, 50}));
}

TEST(Tiling, RingCopiesFourLinesPerTileMirroredWhereTheTypeSays) {
    // A ring 5 pixels in from the edges of tile (0, 0) of a 100 x 50 tile grid.
    const auto blits = planReplicateRing(2, 2, 100, 50, 0, 90, 40, 5, 5, 94, 44, 5, 5, 94, 44);
    ASSERT_EQ(blits.size(), 12u); // the source tile is skipped (L is not 0)
    // Tile (1, 0): columns mirrored, rows not.
    EXPECT_EQ(blits[0], (TileBlit{true, 105 + 89, 5, -90, 1, 5, 5, 90, 1}));  // top row
    EXPECT_EQ(blits[1], (TileBlit{true, 105 + 89, 44, -90, 1, 5, 44, 90, 1})); // bottom row
    EXPECT_EQ(blits[2], (TileBlit{false, 105, 5, 1, 40, 94, 5, 1, 40}));      // left gets the right column
    EXPECT_EQ(blits[3], (TileBlit{false, 194, 5, 1, 40, 5, 5, 1, 40}));
    // Tile (0, 1): rows mirrored: the top row comes from the bottom one.
    EXPECT_EQ(blits[4], (TileBlit{false, 5, 55, 90, 1, 5, 44, 90, 1}));
    EXPECT_EQ(blits[6], (TileBlit{true, 5, 55 + 39, 1, -40, 5, 5, 1, 40}));
    // The outermost ring (L = 0) copies the first admitted tile onto itself.
    EXPECT_EQ(planReplicateRing(2, 2, 100, 50, 0, 100, 50, 0, 0, 99, 49, 0, 0, 99, 49).size(), 16u);
}

TEST(Tiling, VectorPlacementMirrorsOddTiles) {
    const auto tiles = vectorTiles(2, 2, 100, 50, 0);
    ASSERT_EQ(tiles.size(), 4u); // columns outer
    EXPECT_EQ(tiles[1].n, 0);
    EXPECT_EQ(tiles[1].i, 1);
    const IntPoint s = scaleIntoTile({30, 20}, 2, 2);
    EXPECT_EQ(s, (IntPoint{15, 10}));
    EXPECT_EQ(placeInTile(tiles[0], s, 100, 50), (IntPoint{15, 10}));
    EXPECT_EQ(placeInTile(tiles[1], s, 100, 50), (IntPoint{15, 90}));   // row 1 mirrored
    EXPECT_EQ(placeInTile(tiles[2], s, 100, 50), (IntPoint{185, 10}));  // column 1 mirrored
    EXPECT_EQ(placeInTile(tiles[3], s, 100, 50), (IntPoint{185, 90}));
    const auto plain = vectorTiles(2, 2, 100, 50, 3);
    EXPECT_EQ(placeInTile(plain[3], s, 100, 50), (IntPoint{115, 60}));
    EXPECT_EQ(tiles[3].left, 100);
    EXPECT_EQ(tiles[3].bottom, 100);
    EXPECT_EQ(scaleIntoTile({-7, 7}, 2, 0), (IntPoint{-3, 0})); // toward zero; no tile count, no division
}

TEST(Symmetry, FourCopiesOverASweepOf360) {
    const float step = symmetryStep(360, 4);
    const float expected[] = {0.0f, 1.57075f, 3.1415f, 4.71225f};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(static_cast<float>(k) * step, expected[k]) << k;
    EXPECT_FLOAT_EQ(symmetryStep(90, 3), 0.5235833f);
    EXPECT_EQ(symmetryStep(360, 0), 0.0f);
}

TEST(Symmetry, RotationTruncatesTowardZero) {
    struct Case { IntPoint p; float theta; IntPoint want; };
    const Case cases[] = {
        {{100, 0}, 1.57075f, {0, -99}},  // cos is tiny, sin just under 1
        {{0, 100}, 1.57075f, {99, 0}},
        {{100, 50}, 0.0f, {100, 50}},
        {{100, 0}, 3.1415f, {-100, 0}},  // cos rounds to exactly -1 in single precision
        {{-40, 30}, 0.5235833f, {-19, 45}},
    };
    for (const Case& k : cases) {
        IntPoint p = k.p;
        rotatePointInt(p, k.theta);
        EXPECT_EQ(p, k.want) << k.p.x << "," << k.p.y << " by " << k.theta;
    }
}

TEST(Symmetry, CopiesTurnAboutTheCentre) {
    const IntPoint centre = symmetryCentre(50, 25, 640, 480);
    EXPECT_EQ(centre, (IntPoint{320, 120}));
    const std::vector<IntPoint> figure = {{320, 120}, {420, 120}};
    const auto single = symmetryCopies(figure, 1, 90, centre);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], figure);
    const auto four = symmetryCopies(figure, 4, 360, centre);
    ASSERT_EQ(four.size(), 4u);
    for (const auto& copy : four) EXPECT_EQ(copy[0], centre);
    EXPECT_EQ(four[0][1], (IntPoint{420, 120}));
    EXPECT_EQ(four[1][1], (IntPoint{320, 21}));
    EXPECT_EQ(four[2][1], (IntPoint{220, 120}));
}

} // namespace
} // namespace lumio

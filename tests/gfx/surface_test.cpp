/*
 * Checks how a Surface treats bad sizes and positions, both when it owns its pixels and when it is
 * a view of the caller's memory. at() and set() tolerate any coordinates, whereas row() and
 * pixel() demand valid ones and end the process when checks are built in.
 */
#include "gfx/surface.h"

#include <gtest/gtest.h>

#include <array>

namespace lumio::gfx {
namespace {

// Sizes from outside (a damaged file, a plug-in's bitmap) give an empty
// surface, and coordinates anywhere read black and write nothing, in every build.
TEST(Surface, BadSizesAndCoordinatesAreHandledGracefully) {
    std::array<uint8_t, 64> memory{};
    struct Case {
        const char* name;
        Surface surface;
    };
    const Case empty[] = {
        {"negative width", Surface(-3, 5)},
        {"zero height", Surface(4, 0)},
        {"no memory", Surface::view(nullptr, 4, 4, 4)},
        {"stride below the width", Surface::view(memory.data(), 8, 4, 4)},
        {"negative height view", Surface::view(memory.data(), 4, -4, 4)},
    };
    for (const Case& c : empty) {
        EXPECT_TRUE(c.surface.empty()) << c.name;
        EXPECT_EQ(c.surface.width(), 0) << c.name;
        EXPECT_EQ(c.surface.height(), 0) << c.name;
    }
    Surface s(3, 2);
    s.fill(7);
    // Neither 7 nor 9 can pass for the 0 expected outside. The loop below then catches a stray
    // write: in tightly packed rows, (3, 0) would land on (0, 1).
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT32_MIN, INT32_MAX}}) {
        s.set(x, y, 9);
        EXPECT_EQ(s.at(x, y), 0) << x << "," << y;
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(s.pixel(x, y), 7);
}

TEST(SurfaceDeathTest, ARowOrPixelOutsideStopsAtOnce) {
    if (!LUMIO_CHECKS) GTEST_SKIP() << "built without LUMIO_CHECKS";
    // Rows are 8 bytes apart but 5 pixels wide, so in the view x = 5 is still inside the array and
    // only the width check can reject it.
    std::array<uint8_t, 8 * 3> memory{};
    Surface owned(5, 3);
    const Surface view = Surface::view(memory.data(), 5, 3, 8), none;
    const Surface* const surfaces[] = {&owned, &view};
    for (const Surface* s : surfaces) {
        EXPECT_DEATH((void)s->row(-1), "check failed: y >= 0");
        EXPECT_DEATH((void)s->row(3), "check failed: y >= 0 && y < height_");
        EXPECT_DEATH((void)s->pixel(5, 0), "check failed: x >= 0 && x < width_");
        EXPECT_DEATH((void)s->pixel(0, 3), "check failed");
        // The last valid row must pass the check; in the view it starts at byte 16.
        EXPECT_EQ(s->row(2), s->data() + 2 * s->stride());
    }
    EXPECT_DEATH(owned.pixel(-1, 1) = 1, "check failed");
    EXPECT_DEATH((void)none.row(0), "check failed");
}

} // namespace
} // namespace lumio::gfx

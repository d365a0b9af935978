// The textured bevel: the texture tiled from the top-left, faded to black at
// every edge over the band, black inside, and the text colour of the texture.
#include <gtest/gtest.h>

#include "runtime/textured_bevel.h"

namespace lumio {
namespace {

int blueAt(const BevelPicture& p, int x, int y) {
    return p.bgr[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3];
}

TEST(TexturedBevel, FadesAcrossTheBandAndIsBlackInside) {
    const BevelPicture p = makeTexturedBevel({}, 0, 0, 100, 80, 16); // no texture: white
    struct Case {
        int x, y, blue;
    };
    const Case cases[] = {
        {0, 40, 0},    // on the edge the fade starts at black
        {8, 40, 254},  // mid-band: sin(3.145 / 16 x 8) x 255, truncated
        {15, 40, 48},  // the band's inner end, nearly black again
        {16, 40, 0},   // inside
        {50, 40, 0},   {99, 40, 0},   {91, 40, 254}, // the right band counts from the right edge
        {50, 3, 141},  // 3 from the top
        {2, 3, 97},    // near a corner the nearer edge counts
    };
    for (const Case& c : cases) EXPECT_EQ(blueAt(p, c.x, c.y), c.blue) << c.x << "," << c.y;
    // The text colour: the band's mean over the whole picture, halfway to white.
    const int bandPixels = 100 * 80 - 69 * 49;
    EXPECT_EQ(p.textRed, (bandPixels * 255 / (100 * 80) + 255) / 2);
}

TEST(TexturedBevel, TilesTheTextureFromTheTopLeft) {
    const uint8_t texture[] = {200, 0, 0, 0, 0, 200}; // blue then red, one row
    const BevelPicture p = makeTexturedBevel(texture, 2, 1, 40, 40, 8);
    EXPECT_GT(blueAt(p, 4, 20), 0);
    EXPECT_EQ(blueAt(p, 5, 20), 0);
    EXPECT_GT(p.bgr[(20 * 40 + 5) * 3 + 2], 0);
    EXPECT_TRUE(makeTexturedBevel({}, 0, 0, 0, 10, 8).bgr.empty());
}

} // namespace
} // namespace lumio

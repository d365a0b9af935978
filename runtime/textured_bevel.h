#pragma once
// The textured bevel of the interactive preview window's frame (and of the
// on-screen messages): a texture tiled over the picture, faded towards black
// across a band along every edge, black inside; and the text colour that
// goes with the texture.
#include <cstdint>
#include <span>
#include <vector>

namespace lumio {

struct BevelPicture {
    int width = 0, height = 0;
    // Three bytes per pixel in blue, green, red order (a 24-bit DIB's),
    // rows from the top.
    std::vector<uint8_t> bgr;
    uint8_t textBlue = 0, textGreen = 0, textRed = 0;
};

// `texture` holds textureWidth x textureHeight pixels in the same form; an
// empty texture counts as white. The fade across the band is
// sin(3.145 / band x d) x 255 at distance d from the nearer edge.
BevelPicture makeTexturedBevel(std::span<const uint8_t> texture, int textureWidth, int textureHeight, int width,
                               int height, int band);

} // namespace lumio

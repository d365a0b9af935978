/*
 * Draws a framed picture in one pass over its pixels and collects the texture's colour sums on the
 * way. Each band pixel takes the tiled texel and scales it by a fade table indexed by edge
 * distance. The unfaded sums then give a text colour that leans towards white.
 */
#include "runtime/textured_bevel.h"

#include <algorithm>

#include "base/trig.h"

namespace lumio {

BevelPicture makeTexturedBevel(std::span<const uint8_t> texture, int textureWidth, int textureHeight, int width,
                               int height, int band) {
    BevelPicture out;
    // Without a positive size and band the picture stays empty, which also keeps the divisions by
    // band and area valid.
    if (width <= 0 || height <= 0 || band <= 0) return out;
    out.width = width;
    out.height = height;
    out.bgr.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    const bool textured = textureWidth > 0 && textureHeight > 0 &&
                          texture.size() >= static_cast<std::size_t>(textureWidth) * static_cast<std::size_t>(textureHeight) * 3;

    std::vector<int> fade(static_cast<std::size_t>(band));
    // Half a sine wave: with band 4 the entries are about 0, 180, 254 and 179, so the band is
    // brightest in its middle.
    for (int i = 0; i < band; ++i)
        fade[static_cast<std::size_t>(i)] = std::min(255, static_cast<int>(portableSin(3.145 / band * i) * 255.0));

    uint64_t sums[3] = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        const bool yBand = y < band || y > height - band;
        const int dy = y <= band ? y : height - y - 1;
        for (int x = 0; x < width; ++x) {
            if (!yBand && x >= band && x <= width - band) continue; // the black inside
            const int dx = x <= band ? x : width - x - 1;
            // The nearer edge decides, which mitres the corners; the clamp keeps the index inside
            // the fade table when bands overlap in a small picture.
            const int d = std::clamp(std::min(dx, dy), 0, band - 1);
            uint8_t* px = &out.bgr[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
            for (int c = 0; c < 3; ++c) {
                const int v = textured ? texture[(static_cast<std::size_t>(y % textureHeight) * static_cast<std::size_t>(textureWidth) +
                                                  static_cast<std::size_t>(x % textureWidth)) * 3 + static_cast<std::size_t>(c)]
                                       : 255;
                sums[c] += static_cast<uint64_t>(v);
                px[c] = static_cast<uint8_t>(v * fade[static_cast<std::size_t>(d)] / 255);
            }
        }
    }
    const uint64_t area = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // The black inside adds nothing to the sums but counts in the area. Averaging with 255 keeps
    // each channel at 127 or more: a mean of 100 gives 177.
    out.textBlue = static_cast<uint8_t>((sums[0] / area + 255) / 2);
    out.textGreen = static_cast<uint8_t>((sums[1] / area + 255) / 2);
    out.textRed = static_cast<uint8_t>((sums[2] / area + 255) / 2);
    return out;
}

} // namespace lumio

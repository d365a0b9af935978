#pragma once
// Small PNG, JPEG and GIF files made by the tests: PNG and JPEG through
// stb_image_write, GIF by a plain encoder of our own (9-bit codes, a clear
// code often enough that the code size never grows).
#include <cstdint>
#include <functional>
#include <vector>

namespace lumio::picture_encoders {

// RGB pixels, top row first.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // 3 bytes a pixel
    static Rgb of(int w, int h, const std::function<uint32_t(int, int)>& colour) {
        Rgb p{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = colour(x, y);
                p.pixels.insert(p.pixels.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
            }
        return p;
    }
};

std::vector<uint8_t> png(const Rgb& picture);
std::vector<uint8_t> jpeg(const Rgb& picture, int quality = 95);
// An 8-bit GIF: `indices` top row first, `palette` 256 colours 0x00RRGGBB.
std::vector<uint8_t> gif(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette);

} // namespace lumio::picture_encoders

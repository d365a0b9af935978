/*
 * Stores module frames as 8-bit palette PNGs and compares rendered frames with stored ones by
 * index, not by colour. expectGoldenFrame writes the picture through writeIndexedPng when the
 * environment asks for it; otherwise it loads the stored one and counts the pixels that differ.
 */
#include <lodepng.h>

#include <cstdlib>
#include <filesystem>

#include "module_rig.h"

namespace lumio {

// Answers false on an encoder or file error. The palette goes into both the PNG's colour mode and
// the raw one, and auto_convert is off, so the encoder keeps the indices as they are and picks no
// other format.
bool writeIndexedPng(const std::string& path, const gfx::Surface& frame, const gfx::ColourTable& colours) {
    lodepng::State st;
    for (uint32_t c : colours) {
        lodepng_palette_add(&st.info_png.color, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255);
        lodepng_palette_add(&st.info_raw, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255);
    }
    st.info_png.color.colortype = LCT_PALETTE;
    st.info_png.color.bitdepth = 8;
    st.info_raw.colortype = LCT_PALETTE;
    st.info_raw.bitdepth = 8;
    st.encoder.auto_convert = 0;
    std::vector<uint8_t> rows;
    for (int y = 0; y < frame.height(); ++y) rows.insert(rows.end(), frame.row(y), frame.row(y) + frame.width());
    std::vector<uint8_t> png;
    if (lodepng::encode(png, rows, unsigned(frame.width()), unsigned(frame.height()), st) != 0) return false;
    return lodepng::save_file(png, path) == 0;
}

void expectGoldenFrame(const gfx::Surface& frame, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(LUMIO_TEST_DATA_DIR) / (name + ".png");
    if (std::getenv("LUMIO_UPDATE_GOLDEN")) {
        gfx::ColourTable grey{};
        // Index v becomes the grey v, v, v, so 18 is stored as 0x121212.
        for (uint32_t v = 0; v < 256; ++v) grey[v] = v << 16 | v << 8 | v;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(writeIndexedPng(path.string(), frame, grey)) << path;
        return;
    }
    std::vector<uint8_t> png, indices;
    ASSERT_EQ(lodepng::load_file(png, path.string()), 0u) << "missing golden frame " << path;
    lodepng::State st;
    st.decoder.color_convert = 0; // keep the stored values, not their colours
    unsigned w = 0, h = 0;
    ASSERT_EQ(lodepng::decode(indices, w, h, st, png), 0u) << path;
    ASSERT_EQ(st.info_png.color.colortype, LCT_PALETTE);
    ASSERT_EQ(int(w), frame.width());
    ASSERT_EQ(int(h), frame.height());
    // The count goes up on a mismatch only, so the place is recorded at the first one in row
    // order.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (indices[size_t(y) * w + size_t(x)] != frame.at(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(differing, 0) << name << ": first difference at " << firstX << "," << firstY
                            << " (rerun with LUMIO_UPDATE_GOLDEN=1 only when the change is meant)";
}

} // namespace lumio

// Animated GIF files of rendered frames, read back with giflib's decoder.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>
#include <string>

#include "apps/lumio/host/gif_file.h"

namespace lumio {
namespace {

// Feeds giflib from memory through its read callback. It holds a reference, so the string must
// outlive the reader and the decoder using it.
struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    static int read(GifFileType* gif, GifByteType* into, int length) {
        auto* r = static_cast<Reader*>(gif->UserData);
        // Clamped to what remains, so a request past the end gets a short count, then 0. The
        // position never passes the size, so the unsigned subtraction cannot wrap.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), r->bytes.size() - r->at);
        std::memcpy(into, r->bytes.data() + r->at, n);
        r->at += n;
        return static_cast<int>(n);
    }
};

// The seed shifts the whole table, so a frame stored with another frame's colours would show. Seed
// 1, entry 2 gives 0x020406 + 0x331177 = 0x35157D.
gfx::ColourTable colourTable(uint32_t seed) {
    gfx::ColourTable t{};
    for (uint32_t i = 0; i < t.size(); ++i) t[i] = (i * 0x010203u + seed * 0x331177u) & 0xFFFFFFu;
    return t;
}

TEST(GifFile, FramesComeBackWithTheirColoursDelayAndLoop) {
    constexpr int kW = 37, kH = 11; // odd sizes: rows are not padded
    GifFile gif(kW, kH, 6);
    gfx::Surface frame(kW, kH);
    for (int n = 0; n < 3; ++n) {
        // The n * 50 makes each frame's values differ. The last pixel of the last frame, x 36, y
        // 10, n 2, is 252 + 130 + 100 = 482, stored as 226.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) frame.row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13 + n * 50) % 256);
        ASSERT_TRUE(gif.add(frame, colourTable(static_cast<uint32_t>(n)))) << gif.error();
    }
    const std::string bytes = gif.finish();
    ASSERT_FALSE(bytes.empty()) << gif.error();
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");

    Reader reader{bytes};
    int error = 0;
    GifFileType* in = DGifOpen(&reader, Reader::read, &error);
    ASSERT_NE(in, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(in), GIF_OK) << GifErrorString(in->Error);
    EXPECT_EQ(in->SWidth, kW);
    EXPECT_EQ(in->SHeight, kH);
    ASSERT_EQ(in->ImageCount, 3);
    // The decoder files the blocks before the first picture with it.
    bool loops = false;
    const SavedImage& first = in->SavedImages[0];
    // The loop request spans two neighbouring blocks: the 11-byte application name, then 3 bytes
    // holding 1 and a 16-bit repeat count, low byte first, where 0 means for ever. Stopping one
    // short keeps i + 1 in range, also with no blocks at all.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& b = first.ExtensionBlocks[i];
        const ExtensionBlock& sub = first.ExtensionBlocks[i + 1];
        if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
            std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && sub.ByteCount == 3 && sub.Bytes[0] == 1 &&
            sub.Bytes[1] == 0 && sub.Bytes[2] == 0)
            loops = true;
    }
    EXPECT_TRUE(loops) << "no block that loops for ever";
    for (int n = 0; n < 3; ++n) {
        const SavedImage& image = in->SavedImages[n];
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(in, n, &control), GIF_OK);
        // GIF delays count hundredths of a second, so the 6 given to the constructor is 60 ms a
        // frame.
        EXPECT_EQ(control.DelayTime, 6);
        // The colours change from frame to frame, so each picture must bring its own map; one map
        // for the whole file could not hold all three tables.
        ASSERT_NE(image.ImageDesc.ColorMap, nullptr);
        const gfx::ColourTable colours = colourTable(static_cast<uint32_t>(n));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int v = image.RasterBits[y * kW + x];
                ASSERT_EQ(v, (x * 7 + y * 13 + n * 50) % 256) << n << " " << x << "," << y;
                const GifColorType c = image.ImageDesc.ColorMap->Colors[v];
                ASSERT_EQ((uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue, colours[static_cast<std::size_t>(v)]);
            }
    }
    DGifCloseFile(in, &error);
}

// A failed add is final: the frame one pixel too wide is refused, then even a fitting one is, and
// finish gives an empty string instead of a partial file.
TEST(GifFile, AFrameOfAnotherSizeSpoilsTheFile) {
    GifFile gif(8, 8, 2);
    gfx::Surface wrong(9, 8);
    EXPECT_FALSE(gif.add(wrong, colourTable(0)));
    gfx::Surface right(8, 8);
    EXPECT_FALSE(gif.add(right, colourTable(0)));
    EXPECT_TRUE(gif.finish().empty());
}

} // namespace
} // namespace lumio

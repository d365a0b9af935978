// Writing BMP files and captures of the frame; the conversions to indices.
#include <gtest/gtest.h>

#include "gfx/colour.h"
#include "gfx/painter.h"
#include "images/bmp_reader.h"
#include "images/bmp_writer.h"
#include "images/conversion.h"
#include "tests/images/bmp_fixtures.h"
#include "tests/images/image_test_util.h"

namespace lumio {
namespace {

using image_test::colourAt;
using image_test::indexAt;

TEST(SaveBmpFile, WritesTheLayoutAndReadsBackTheSamePicture) {
    image_test::ScratchFolder folder("save-bmp");
    struct Case {
        const char* what;
        int bpp;
        bool table;
        uint32_t pixelOffset;
    };
    // The bits start after 14 + 40 = 54 bytes of headers and the table: 256 entries of 4 bytes
    // give 1078, 16 entries give 118, and 24 bits have no table.
    for (const Case& c : {Case{"8-bit with a 1024-byte table", 8, true, 1078}, Case{"8-bit with its own table", 8, false, 1078},
                          Case{"24-bit", 24, false, 54}, Case{"4-bit with its own table", 4, false, 118}}) {
        SCOPED_TRACE(c.what);
        Dib dib;
        ASSERT_TRUE(allocateDib(dib, 7, 3, c.bpp));
        // The pattern runs over the padding at the end of each row as well, so the comparison of
        // all bits below also requires the padding to be written and read back as it is. The
        // factor is odd, so no value repeats within 256 bytes.
        for (std::size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = uint8_t(i * 29 + 3);
        for (std::size_t i = 0; i < dib.colours.size(); ++i) dib.colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
        std::array<RgbQuad, 256> table{};
        // These entries differ from the picture's own from the first one on, so a writer that took
        // the wrong table would be noticed.
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = {uint8_t(i * 3), uint8_t(i), uint8_t(100), 0};
        const std::string path = folder.file("out.bmp");
        // A null table makes the writer use the picture's own colours.
        ASSERT_TRUE(SaveBmpFile(path, dib, c.table ? &table : nullptr));
        const std::vector<uint8_t> file = image_test::readAll(path);
        // Rows are padded to 4 bytes. Seven pixels take 8 bytes at 8 bits, 24 at 24 bits and 4 at
        // 4 bits, so three rows give 24, 72 and 12.
        const uint32_t imageSize = uint32_t(dib.rowSize() * 3);
        ASSERT_EQ(file.size(), c.pixelOffset + imageSize);
        // The fields are read at their raw offsets first, since a mistake shared by our writer and
        // our reader would cancel out in the round trip. In order they are the letters BM with the
        // low byte first, the file size, the reserved words, the start of the bits, the size of
        // the info header and, at 14 + 20, the size of the image.
        EXPECT_EQ(readLe16(file.data()), 0x4D42);
        EXPECT_EQ(readLe32(file.data() + 2), c.pixelOffset + imageSize);
        EXPECT_EQ(readLe32(file.data() + 6), 0u);
        EXPECT_EQ(readLe32(file.data() + 10), c.pixelOffset);
        EXPECT_EQ(readLe32(file.data() + 14), 40u);
        EXPECT_EQ(readLe32(file.data() + 34), imageSize);
        const std::optional<Dib> back = readBmp(file);
        ASSERT_TRUE(back);
        // A table passed in replaces the colours only: the indices are written as they are, not
        // matched to the new entries.
        if (c.table) {
            for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(back->colours[i], table[i]);
            EXPECT_EQ(back->bits, dib.bits);
        } else {
            EXPECT_EQ(back->colours, dib.colours);
            EXPECT_EQ(back->bits, dib.bits);
        }
    }
}

TEST(SaveBmpFile, RefusesAPictureThatDoesNotHoldTogetherAndLeavesTheFile) {
    image_test::ScratchFolder folder("save-bad");
    const std::string path = folder.write("keep.bmp", std::vector<uint8_t>{'o', 'l', 'd'});
    Dib dib;
    ASSERT_TRUE(allocateDib(dib, 4, 4, 24));
    // A 4 x 4 picture at 24 bits needs 48 bytes, so its header now promises more than the 10 that
    // are left.
    dib.bits.resize(10);
    EXPECT_FALSE(SaveBmpFile(path, dib));
    // The old content survives only if the picture is checked before the file is opened for
    // writing, because opening would empty it.
    EXPECT_EQ(image_test::readAll(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    Dib good;
    ASSERT_TRUE(allocateDib(good, 2, 2, 24));
    // The picture is sound here, so the missing folder is the sole reason to fail.
    EXPECT_FALSE(SaveBmpFile(folder.file("no/such/folder/x.bmp"), good));
}

// A 4 x 2 frame whose values are 10 + x + 4y (logical entries), colours a
// ramp of our own.
struct CaptureRig {
    gfx::Surface frame{4, 2};
    gfx::ColourTable colours{};
    std::array<gfx::PaletteEntry, gfx::kLogicalEntries> palette{};
    CaptureRig() {
        // The values run from 10 at the top left to 17 at the bottom right, so each pixel is told
        // apart by its value.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) frame.pixel(x, y) = uint8_t(10 + x + 4 * y);
        // Red equals the index, so no two entries share a colour even though green wraps round at
        // 128.
        for (std::size_t v = 0; v < 256; ++v) colours[v] = gfx::xrgb(uint8_t(v), uint8_t(v * 2), uint8_t(255 - v));
        // The palette holds other colours than the table above, which lets the tests tell which of
        // the two a capture took.
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {uint8_t(i), 0, 0, 0};
    }
};

TEST(CaptureToBmpFile, APaletteScreenGivesAnEightBitFileOfFrameValuesAndTheColoursShown) {
    image_test::ScratchFolder folder("capture8");
    CaptureRig rig;
    const std::string path = folder.file("LUM-0001.BMP");
    // The last three arguments but one are the width, the height and the scale in percent; the
    // final one asks for the mirrored tile. With a palette and the screen's default depth the
    // result has 8 bits.
    ASSERT_TRUE(CaptureToBmpFile({rig.frame, rig.colours}, path, &rig.palette, 4, 2, 100, false));
    const std::optional<Dib> dib = loadBmpFile(path);
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->bitCount(), 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(indexAt(*dib, x, y), 10 + x + 4 * y);
            // Entry 10 is (10, 20, 245) in the rig's table but (10, 0, 0) in its palette, so this
            // holds only when the file carries the colours of the screen.
            EXPECT_EQ(colourAt(*dib, x, y), rig.colours[std::size_t(10 + x + 4 * y)]);
        }
}

TEST(CaptureToBmpFile, NoPaletteOrATrueColourScreenGivesTwentyFourBits) {
    image_test::ScratchFolder folder("capture24");
    CaptureRig rig;
    // Each pair has just one of the two reasons for 24 bits: a palette on a 32-bit screen, then an
    // 8-bit screen without a palette.
    for (const auto& [palette, depth] : {std::pair{true, 32}, std::pair{false, 8}}) {
        const std::string path = folder.file("c.bmp");
        ASSERT_TRUE(CaptureToBmpFile({rig.frame, rig.colours, depth}, path, palette ? &rig.palette : nullptr, 4, 2, 100, false));
        const std::optional<Dib> dib = loadBmpFile(path);
        ASSERT_TRUE(dib);
        ASSERT_EQ(dib->bitCount(), 24);
        // Four pixels of 3 bytes make 12 per row, already a multiple of 4, so the two rows have no
        // padding.
        EXPECT_EQ(image_test::readAll(path).size(), 54u + 2 * 12);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(colourAt(*dib, x, y), rig.colours[std::size_t(10 + x + 4 * y)]);
    }
}

TEST(CaptureToBmpFile, HalfScaleWithTileMakesFourMirroredQuartersOfTheFramesSize) {
    gfx::Surface frame(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) frame.pixel(x, y) = uint8_t((x / 7 + y / 5 * 3) % 236 + 10);
    const gfx::ColourTable colours{};
    const std::array<gfx::PaletteEntry, gfx::kLogicalEntries> palette{};
    Dib tile;
    ASSERT_TRUE(capturePicture({frame, colours}, &palette, 640, 480, 50, true, tile));
    gfx::Surface quarter(320, 240);
    // The expected quarter comes from the painter's own stretch, which ties the capture to the
    // same choice of source pixels when it halves the frame.
    gfx::Painter(quarter).StretchBlt(0, 0, 320, 240, frame, 0, 0, 640, 480);
    ASSERT_EQ(tile.width(), 640);
    ASSERT_EQ(tile.height(), 480);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Each pixel of the top left quarter must appear four times: (0, 0) again at (639, 0),
            // (0, 479) and (639, 479).
            const int v = indexAt(tile, x, y);
            ASSERT_EQ(v, quarter.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(indexAt(tile, 639 - x, y), v);
            ASSERT_EQ(indexAt(tile, x, 479 - y), v);
            ASSERT_EQ(indexAt(tile, 639 - x, 479 - y), v);
        }
}

TEST(CaptureToBmpFile, NothingIsWrittenForAnEmptyOrOversizedCapture) {
    image_test::ScratchFolder folder("capture-none");
    CaptureRig rig;
    const std::string path = folder.file("c.bmp");
    EXPECT_FALSE(CaptureToBmpFile({rig.frame, rig.colours}, path, nullptr, 4, 2, 0, false));
    EXPECT_FALSE(CaptureToBmpFile({rig.frame, rig.colours}, path, nullptr, 4, 2, -50, false));
    // At 3 bytes a pixel, 40000 x 40000 comes to 4.8 thousand million bytes, more than 32 bits can
    // count.
    EXPECT_FALSE(CaptureToBmpFile({rig.frame, rig.colours}, path, nullptr, 40000, 40000, 100, false));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Past the frame the capture is black.
    Dib big;
    ASSERT_TRUE(capturePicture({rig.frame, rig.colours}, nullptr, 8, 2, 100, false, big));
    // The frame is 4 wide, so x = 7 lies outside it. Such pixels take value 0 and show whatever
    // entry 0 holds, which in this rig is xrgb(0, 0, 255).
    EXPECT_EQ(colourAt(big, 7, 1), rig.colours[0]);
}

// ---- conversions

TEST(ConvertToGrey, AveragesTheChannelsOfEveryTrueColourForm) {
    struct Case {
        const char* what;
        int bpp;
        std::vector<uint32_t> masks;
        uint32_t pixel;
        int grey;
    };
    // The grey is the whole part of the mean of three 8-bit channels: 0x102030 gives (16 + 32 +
    // 48) / 3 = 32. Narrow channels are shifted up without filling the low bits, so 5-bit white is
    // 31 * 8 = 248 and 6-bit green 63 * 4 = 252. Ten-bit channels lose two bits, 1020 becoming
    // 255. An absent channel counts as 0 but the sum is still divided by 3.
    const std::vector<Case> cases = {
        {"24-bit", 24, {}, 0x102030, (0x10 + 0x20 + 0x30) / 3},
        {"24-bit white", 24, {}, 0xFFFFFF, 255},
        {"32-bit white: no wrap", 32, {}, 0xFFFFFF, 255},
        {"16-bit 5-5-5 white", 16, {}, 0x7FFF, (248 * 3) / 3},
        {"16-bit 5-5-5 red", 16, {}, 0x7C00, 248 / 3},
        {"16-bit 5-6-5 green", 16, {0xF800, 0x07E0, 0x001F}, 0x07E0, 252 / 3},
        {"32-bit 10-10-10: the lowest bits go", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FFFFFFF, 255},
        {"32-bit 10-10-10 blue only", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x000003FC, 255 / 3},
        {"32-bit without a red mask", 32, {0, 0x00FF00, 0x0000FF}, 0xFFFFFF, (255 + 255) / 3},
        {"32-bit with a mask of gaps stops at white", 32, {0xF0F0F0F0, 0x0F0F0F0F, 0x00000001}, 0xFFFFFFFF, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dib source, grey;
        ASSERT_TRUE(allocateDib(source, 3, 2, c.bpp));
        // Masks take effect together with the bit-field compression; the cases without masks use
        // the default layout of their depth.
        if (!c.masks.empty()) {
            source.header.biCompression = kBiBitfields;
            std::copy(c.masks.begin(), c.masks.end(), source.masks.begin());
        }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int b = 0; b < c.bpp / 8; ++b) source.row(y)[x * (c.bpp / 8) + b] = uint8_t(c.pixel >> (8 * b));
        ASSERT_TRUE(CreateIndexDib(grey, true, 3, 2));
        ASSERT_TRUE(ConvertToGrey(source, grey));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(grey.row(y)[x], c.grey);
    }
}

TEST(ConvertToGrey, LeavesOtherDepthsAndOtherSizesAlone) {
    Dib eight, grey, other;
    ASSERT_TRUE(allocateDib(eight, 2, 2, 8));
    ASSERT_TRUE(CreateIndexDib(grey, true, 2, 2));
    ASSERT_TRUE(allocateDib(other, 3, 2, 24));
    // A value that a fresh picture would not hold makes any write by the refused calls visible.
    grey.bits.assign(grey.bits.size(), 7);
    EXPECT_FALSE(ConvertToGrey(eight, grey));
    EXPECT_FALSE(ConvertToGrey(other, grey));
    EXPECT_EQ(grey.bits[0], 7);
}

TEST(MapToColourTable, KeepsIndicesAgainstTheSameTableAndTurnsColoursToGreys) {
    const std::optional<Dib> four = readBmp(bmp_fixture::indexed("4-bit", 7, 4, 4, 16).file);
    ASSERT_TRUE(four);
    Dib same, grey;
    // The target has 8 bits and the source 4, but both have the same colours, so each pixel should
    // find its own entry again. This relies on the 16 colours being distinct, as the next test
    // shows.
    ASSERT_TRUE(CreateIndexDib(same, false, 7, 4, four->colours));
    ASSERT_TRUE(MapToColourTable(*four, same));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(indexAt(same, x, y), indexAt(*four, x, y));
    ASSERT_TRUE(CreateIndexDib(grey, true, 7, 4));
    ASSERT_TRUE(MapToColourTable(*four, grey));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            const RgbQuad& q = four->colours[std::size_t(indexAt(*four, x, y))];
            // Adding 1 before dividing by 3 rounds to the nearest: a sum of 10 gives 3 and a sum
            // of 11 gives 4. ConvertToGrey cuts off instead and would give 3 for both.
            const int sum = q.rgbRed + q.rgbGreen + q.rgbBlue;
            EXPECT_EQ(indexAt(grey, x, y), (sum + 1) / 3) << "the nearest grey of the ramp";
        }
}

TEST(MapToColourTable, ARepeatedColourTakesItsFirstEntry) {
    Dib source, target;
    ASSERT_TRUE(allocateDib(source, 2, 1, 8));
    // The search must keep the first of two equal matches, so index 9 becomes 3 although the
    // tables are identical.
    source.colours[3] = source.colours[9] = {1, 2, 3, 0};
    source.row(0)[0] = 9;
    source.row(0)[1] = 3;
    ASSERT_TRUE(CreateIndexDib(target, false, 2, 1, source.colours));
    ASSERT_TRUE(MapToColourTable(source, target));
    EXPECT_EQ(target.row(0)[0], 3);
    EXPECT_EQ(target.row(0)[1], 3);
}

TEST(IndexAndTrueColourPictures, HaveTheHeadersTheirUsersRelyOn) {
    Dib index, trueColour, section;
    ASSERT_TRUE(CreateIndexDib(index, true, 5, 3));
    // Five pixels take 8 bytes a row at 8 bits and, further down, 16 at 24 bits, where 15 is
    // rounded up.
    EXPECT_EQ(index.header.biSizeImage, 3u * 8u);
    EXPECT_EQ(index.header.biClrUsed, 256u);
    EXPECT_EQ(index.colours[200], (RgbQuad{200, 200, 200, 0}));
    ASSERT_TRUE(CreateTrueColourDib(trueColour, 5, 3));
    EXPECT_EQ(trueColour.header.biSizeImage, 3u * 16u);
    EXPECT_TRUE(trueColour.colours.empty());
    ASSERT_TRUE(CreateTrueColourSection(section, 5, 3));
    // The section differs from the plain true-colour picture in leaving its image size at 0, so
    // code that needs the size must work it out from the rows.
    EXPECT_EQ(section.header.biSizeImage, 0u);
    EXPECT_FALSE(CreateIndexDib(index, true, 0, 3));
    EXPECT_FALSE(CreateIndexDib(index, true, 60000, 60000));
    // The picture held valid bits before these two calls; a failed creation must not leave the old
    // ones behind.
    EXPECT_TRUE(index.bits.empty());
}

} // namespace
} // namespace lumio

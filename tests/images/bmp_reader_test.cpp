// Our BMP reader against files of every form it takes, pixel by pixel, and
// against files that lie, are cut short or are hostile.
#include <gtest/gtest.h>

#include <cstring>

#include "images/bmp_reader.h"
#include "tests/images/bmp_fixtures.h"
#include "tests/images/image_test_util.h"

namespace lumio {
namespace {

using bmp_fixture::Fixture;
using image_test::colourAt;
using image_test::indexAt;

// Every case built in memory goes through here, where an empty optional means the file was
// refused; only the last test reads from disk.
std::optional<Dib> read(const std::vector<uint8_t>& file) { return readBmp(file); }

TEST(BmpReader, EveryFormGivesItsPicturePixelByPixel) {
    for (const Fixture& f : bmp_fixture::allFixtures()) {
        SCOPED_TRACE(f.name);
        const std::optional<Dib> dib = read(f.file);
        ASSERT_TRUE(dib);
        EXPECT_TRUE(dib->wellFormed());
        EXPECT_EQ(dib->width(), f.width);
        EXPECT_EQ(dib->height(), f.height); // always bottom-up in memory
        EXPECT_EQ(dib->bitCount(), f.bitCount);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                // The expected values lie row by row from the top, as colourAt and indexAt count
                // y, so with a width of 5 the pixel (2, 1) is entry 7.
                const std::size_t i = std::size_t(y * f.width + x);
                ASSERT_EQ(colourAt(*dib, x, y), f.colours[i]) << "at " << x << "," << y;
                // Two table entries may hold the same colour, so the colour check alone would miss
                // a wrong index.
                if (!f.indices.empty()) {
                    ASSERT_EQ(indexAt(*dib, x, y), f.indices[i]) << "at " << x << "," << y;
                }
            }
    }
}

TEST(BmpReader, ColourTablesKeepTheirEntriesAndFillTheRestWithBlack) {
    const Fixture f = bmp_fixture::indexed("8-bit, 20 colours", 5, 3, 8, 20);
    const std::optional<Dib> dib = read(f.file);
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->colours.size(), 256u);
    const uint32_t c5 = bmp_fixture::tableColour(5);
    // The low byte of the packed colour is blue and comes first in the quad, then green and red.
    EXPECT_EQ(dib->colours[5], (RgbQuad{uint8_t(c5), uint8_t(c5 >> 8), uint8_t(c5 >> 16), 0}));
    // Entry 20 is the first one past the 20 in the file and 255 the last of the full table, so
    // both ends of the filled part are checked.
    EXPECT_EQ(dib->colours[20], RgbQuad{});
    EXPECT_EQ(dib->colours[255], RgbQuad{});
}

TEST(BmpReader, BitfieldsKeepTheirMasks) {
    const Fixture f = bmp_fixture::trueColour("16-bit 5-6-5", 5, 3, 16, {0xF800, 0x07E0, 0x001F});
    const std::optional<Dib> dib = read(f.file);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->header.biCompression, kBiBitfields);
    EXPECT_EQ(dib->masks, (std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F}));
}

TEST(BmpReader, ThePixelOffsetOfTheFileHeaderIsWhereTheBitsStart) {
    Fixture f = bmp_fixture::indexed("8-bit", 4, 2, 8, 256);
    // Eight bytes of padding before the bits, and the offset that says so.
    const uint32_t offset = readLe32(f.file.data() + 10);
    // Eight bytes are as much as the whole picture takes: two rows of four one-byte pixels. A
    // reader that worked out the start from the header and table sizes would therefore see nothing
    // but 0xEE.
    f.file.insert(f.file.begin() + offset, 8, 0xEE);
    const uint32_t moved = offset + 8;
    // The insertion may have moved the buffer, so data() is asked for again here.
    std::memcpy(f.file.data() + 10, &moved, 4);
    const std::optional<Dib> dib = read(f.file);
    ASSERT_TRUE(dib);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(indexAt(*dib, x, 0), f.indices[std::size_t(x)]);
}

// ---- refusals

std::vector<uint8_t> with32(std::vector<uint8_t> file, std::size_t at, uint32_t v) {
    // The vector is taken by value, so the caller's file stays whole and calls can be nested to
    // change two fields. Nothing checks the position: the four bytes from it must lie inside the
    // file.
    std::memcpy(file.data() + at, &v, 4);
    return file;
}
std::vector<uint8_t> with16(std::vector<uint8_t> file, std::size_t at, uint16_t v) {
    std::memcpy(file.data() + at, &v, 2);
    return file;
}
std::vector<uint8_t> cut(std::vector<uint8_t> file, std::size_t keep) {
    // Without the minimum, a length past the end would make resize append zeros instead of
    // cutting.
    file.resize(std::min(keep, file.size()));
    return file;
}

TEST(BmpReader, RefusesWhatDoesNotHoldTogether) {
    const std::vector<uint8_t> bmp8 = bmp_fixture::indexed("8-bit", 6, 3, 8, 256).file;
    const std::vector<uint8_t> bmp24 = bmp_fixture::trueColour("24-bit", 3, 3, 24).file;
    const std::vector<uint8_t> rle8 = bmp_fixture::rle8().file;
    const std::vector<uint8_t> rle4 = bmp_fixture::rle4().file;
    // Offsets: 14 file header; then 18 width, 22 height, 26 planes, 28 bits,
    // 30 compression, 46 colours used.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Each case spoils a file that is otherwise sound. A height of 0x80000000 has no positive
    // counterpart in 32 bits; 32768 x 4096 is 134217728 pixels though neither side is extreme;
    // 0x40000000 colours of 4 bytes come to 2^32, which wraps to 0 in 32 bits. The RLE8 bits start
    // at 14 + 40 + 64 = 118, so the last two cuts of that file keep 5 and 14 bytes of its stream.
    const std::vector<Case> cases = {
        {"a zero-byte file", {}},
        {"no BM", with16(bmp8, 0, 0x4142)},
        {"only the file header", cut(bmp8, 14)},
        {"a header cut short", cut(bmp8, 30)},
        {"an unknown header size", with32(bmp8, 14, 64)},
        {"a header size past the file", with32(cut(bmp24, 60), 14, 124)},
        {"zero width", with32(bmp8, 18, 0)},
        {"negative width", with32(bmp8, 18, uint32_t(-6))},
        {"zero height", with32(bmp8, 22, 0)},
        {"the most negative height", with32(bmp8, 22, 0x80000000u)},
        {"60000 x 60000", with32(with32(bmp24, 18, 60000), 22, 60000)},
        {"sides within limits, pixels past them", with32(with32(bmp24, 18, 32768), 22, 4096)},
        {"sizes that overflow 32 bits", with32(with32(bmp24, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
        {"two planes", with16(bmp8, 26, 2)},
        {"7 bits", with16(bmp8, 28, 7)},
        {"0 bits", with16(bmp8, 28, 0)},
        {"JPEG inside", with32(bmp24, 30, 4)},
        {"an unknown compression", with32(bmp24, 30, 77)},
        {"RLE8 on 24 bits", with32(bmp24, 30, 1)},
        {"RLE4 on 8 bits", with32(bmp8, 30, 2)},
        {"bit fields on 8 bits", with32(bmp8, 30, 3)},
        {"more colours than 8 bits index", with32(bmp8, 46, 257)},
        {"a colour count past the file", with32(bmp24, 46, 0x40000000)},
        {"the bits cut short", cut(bmp8, bmp8.size() - 1)},
        {"a pixel offset past the file", with32(bmp8, 10, 0x7FFFFFF0)},
        {"RLE8 top-down", with32(rle8, 22, uint32_t(-4))},
        {"RLE8 cut inside a run", cut(rle8, rle8.size() - 7)},
        {"RLE8 cut inside an absolute run", cut(rle8, 14 + 40 + 64 + 5)},
        {"RLE8 cut inside a delta", cut(rle8, 14 + 40 + 64 + 14)},
        {"RLE4 without its end", cut(rle4, rle4.size() - 4)},
    };
    for (const Case& c : cases) EXPECT_FALSE(read(c.file)) << c.what;
}

TEST(BmpReader, RleRunsAndDeltasPastThePictureStayInside) {
    // 4 x 2, RLE8: a run of 255 on the first row, a delta far past the
    // bottom-up end, then codes that would paint there.
    std::vector<uint8_t> headers = bmp_fixture::infoHeader(4, 2, 8, 1, 4);
    bmp_fixture::appendTable(headers, 4);
    // After the clipped run, 0, 3 opens an absolute run of three pixels, 2, 2, 2, with a 0 to pad
    // it to an even length. It starts past the right edge and must not show either. Then 0, 2, 0,
    // 200 moves up 200 rows, 9, 3 would paint nine pixels there, and 0, 1 ends the picture.
    const std::vector<uint8_t> stream = {255, 1, 0, 3, 2, 2, 2, 0, 0, 2, 0, 200, 9, 3, 0, 1};
    const std::optional<Dib> dib = read(bmp_fixture::bmpFile(headers, stream));
    ASSERT_TRUE(dib);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(indexAt(*dib, x, 1), 1) << x; // the bottom row: the run, clipped
        EXPECT_EQ(indexAt(*dib, x, 0), 0) << x; // nothing reached the top row
    }
    // Many end-of-line codes past the last row: the picture is complete.
    std::vector<uint8_t> eols = {4, 3};
    // Ten line ends are far more than the two rows need, and no 0, 1 code follows them. The read
    // must still succeed, unlike that of the RLE4 file above that loses its end.
    for (int k = 0; k < 10; ++k) eols.insert(eols.end(), {0, 0});
    EXPECT_TRUE(read(bmp_fixture::bmpFile(headers, eols)));
}

TEST(BmpReader, LoadsFilesWithoutChangingThemAndRefusesFoldersAndMissingFiles) {
    image_test::ScratchFolder folder("bmp-reader");
    const Fixture f = bmp_fixture::rle8();
    const std::string path = folder.write("x.bmp", f.file);
    const std::optional<Dib> dib = loadBmpFile(path);
    ASSERT_TRUE(dib);
    // An RLE8 file is used so that the pixel has to be decoded from the stream, while the bytes on
    // disk stay as they were written.
    EXPECT_EQ(indexAt(*dib, 3, 2), 9);
    EXPECT_EQ(image_test::readAll(path), f.file);
    // The folder has a picture's extension, so its name alone gives no ground for the refusal.
    std::filesystem::create_directory(folder.path / "folder.bmp");
    EXPECT_FALSE(loadBmpFile(folder.file("folder.bmp")));
    EXPECT_FALSE(loadBmpFile(folder.file("missing.bmp")));
    EXPECT_FALSE(loadBmpFile(folder.write("empty.bmp", std::vector<uint8_t>{})));
}

} // namespace
} // namespace lumio

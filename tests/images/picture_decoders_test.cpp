// The built-in decoders: PNG, JPEG and GIF made by the tests decode to their
// pictures; files cut short, lying headers and layouts the decoder must not
// be given are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "images/picture_decoders.h"
#include "tests/images/bmp_fixtures.h"
#include "tests/images/image_test_util.h"
#include "tests/images/picture_encoders.h"

namespace lumio {
namespace {

using image_test::colourAt;
namespace enc = picture_encoders;

// Each channel steps at its own rate, so swapped axes, swapped channels or a shifted row show up
// as wrong colours. The remainders keep every channel within its byte: pattern(1, 2) gives 17, 58
// and 15, which is 0x113A0F.
uint32_t pattern(int x, int y) { return uint32_t(x * 17 % 256) << 16 | uint32_t(y * 29 % 256) << 8 | uint32_t((x + y) * 5 % 256); }

TEST(PictureDecoders, TellFormatsByTheirFirstBytes) {
    const enc::Rgb p = enc::Rgb::of(4, 4, pattern);
    EXPECT_EQ(pictureFormatOf(enc::png(p)), PictureFormat::Png);
    EXPECT_EQ(pictureFormatOf(enc::jpeg(p)), PictureFormat::Jpeg);
    EXPECT_EQ(pictureFormatOf(enc::gif(1, 1, {0}, {0})), PictureFormat::Gif);
    EXPECT_EQ(pictureFormatOf(bmp_fixture::rle8().file), PictureFormat::Bmp);
    // The three letters alone are not enough to be told as a GIF, and an empty file must give an
    // answer too.
    EXPECT_EQ(pictureFormatOf(std::vector<uint8_t>{'G', 'I', 'F'}), PictureFormat::Unknown);
    EXPECT_EQ(pictureFormatOf(std::vector<uint8_t>{}), PictureFormat::Unknown);
}

// A width of 37 makes a row of 111 bytes, which a 24-bit DIB pads to 112, so a decoder that
// ignores the padding slants the picture.
TEST(PictureDecoders, PngAndGifGiveTheirPixelsExactly) {
    const enc::Rgb p = enc::Rgb::of(37, 11, pattern);
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    // 17 is odd, so x * 17 % 256 differs for each of the 256 entries. No two palette colours are
    // equal, and a wrong index cannot pass as the right one.
    for (int i = 0; i < 256; ++i) palette.push_back(pattern(i, 255 - i));
    // Top row first, as the encoder expects. The 407 indices also carry the GIF past its clear
    // codes at 200 and 400.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) indices.push_back(uint8_t((x * 7 + y * 13) % 256));
    for (const auto& [what, file] : {std::pair{"png", enc::png(p)}, std::pair{"gif", enc::gif(37, 11, indices, palette)}}) {
        SCOPED_TRACE(what);
        const std::optional<Dib> dib = decodePicture(file);
        ASSERT_TRUE(dib);
        ASSERT_EQ(dib->bitCount(), 24);
        ASSERT_EQ(dib->width(), 37);
        ASSERT_EQ(dib->height(), 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x) {
                // PNG stores the colour itself, while GIF stores an index that has to go through
                // the palette.
                const uint32_t want = std::string(what) == "png" ? pattern(x, y) : palette[indices[size_t(y * 37 + x)]];
                ASSERT_EQ(colourAt(*dib, x, y), want) << x << "," << y;
            }
    }
}

TEST(PictureDecoders, JpegGivesItsPictureWithinTheLossOfTheFormat) {
    // Three flat areas meet at x = 16 and y = 12. Loss gathers around such edges, so only points
    // away from them are compared.
    auto blocks = [](int x, int y) { return x < 16 ? (y < 12 ? 0xC02010u : 0x2080F0u) : 0x808080u; };
    const enc::Rgb p = enc::Rgb::of(32, 24, blocks);
    const std::optional<Dib> dib = decodePicture(enc::jpeg(p, 100));
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->width(), 32);
    ASSERT_EQ(dib->height(), 24);
    // Channels are compared one at a time, with a difference of up to 24 allowed in each. The
    // casts to int come before the subtraction, as an unsigned difference would wrap instead of
    // going negative.
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int(a >> s & 255) - int(b >> s & 255)) > 24) return false;
        return true;
    };
    // One point for each colour, each in an 8 x 8 block that holds nothing else: (3, 3) in rows 0
    // to 7, (3, 20) in rows 16 to 23, (25, 10) in columns 24 to 31.
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{3, 20}, std::pair{25, 10}})
        EXPECT_TRUE(near(colourAt(*dib, x, y), blocks(x, y)))
            << std::hex << colourAt(*dib, x, y) << " at " << std::dec << x << "," << y;
}

std::vector<uint8_t> cut(std::vector<uint8_t> v, std::size_t drop) {
    // Dropping more than there is leaves an empty file; without the test the unsigned subtraction
    // would wrap to a huge size.
    v.resize(v.size() > drop ? v.size() - drop : 0);
    return v;
}

void putBe32(std::vector<uint8_t>& v, std::size_t at, uint32_t x) {
    // PNG numbers have their high byte first: 60000 is written as 00 00 EA 60. The four bytes from
    // `at` must already exist, since they are overwritten and nothing grows.
    for (int i = 0; i < 4; ++i) v[at + std::size_t(i)] = uint8_t(x >> (24 - 8 * i));
}

// The offset of the first marker `m` of a JPEG (its 0xFF).
std::size_t jpegMarker(const std::vector<uint8_t>& j, uint8_t m) {
    // The search starts after the two bytes of the start marker, so no hit can be at 0. It
    // compares byte pairs without following segment lengths.
    for (std::size_t i = 2; i + 1 < j.size(); ++i)
        if (j[i] == 0xFF && j[i + 1] == m) return i;
    // 0 stands for "not found", which the callers check before they use the offset.
    return 0;
}

// Each bad file is a copy of a good one with one property spoilt, made at fixed offsets into the
// layout our encoders write. A change to the encoders that moves those fields moves the offsets
// too.
TEST(PictureDecoders, RefuseFilesCutShortLyingOrOutsideWhatTheDecoderMayBeGiven) {
    const enc::Rgb p = enc::Rgb::of(40, 30, pattern);
    const std::vector<uint8_t> png = enc::png(p), jpeg = enc::jpeg(p);
    const std::vector<uint8_t> gif = enc::gif(40, 30, std::vector<uint8_t>(1200, 3), {0x123456, 0xFFFFFF, 0, 0xFF});

    std::vector<uint8_t> pngHuge = png;
    // Width is at 16 and height at 20: 8 bytes of signature, then the header chunk's length and
    // type. The product, 3.6 billion pixels, is more than a signed 32-bit integer holds.
    putBe32(pngHuge, 16, 60000);
    putBe32(pngHuge, 20, 60000);
    std::vector<uint8_t> pngDepth = png;
    // The bit depth; PNG knows 1, 2, 4, 8 and 16.
    pngDepth[24] = 7;
    std::vector<uint8_t> pngPaletteDeep = png;
    // Depth 16 and colour type 3, the palette, are each valid alone, but palette indices have at
    // most 8 bits. It is the pair that must be refused.
    pngPaletteDeep[24] = 16;
    pngPaletteDeep[25] = 3;
    std::vector<uint8_t> pngEmptyData = png; // an empty data chunk before the real one
    const std::vector<uint8_t> emptyIdat = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // 33 is the end of the header chunk: 8 bytes of signature and 25 of chunk (length, type, 13 of
    // data, checksum).
    pngEmptyData.insert(pngEmptyData.begin() + 33, emptyIdat.begin(), emptyIdat.end());
    std::vector<uint8_t> pngLongChunk = png;
    // The length field of the chunk after the header gets the largest value PNG allows, so it is
    // the size of the file that contradicts it.
    putBe32(pngLongChunk, 33, 0x7FFFFFFF);
    std::vector<uint8_t> pngNoIhdr = png;
    // Renames the first chunk, whose type is at 12, so the file no longer opens with its header.
    std::memcpy(pngNoIhdr.data() + 12, "IDAT", 4);

    const std::size_t sof = jpegMarker(jpeg, 0xC0);
    // With an offset of 0 the edits below would land in the file's first bytes and test something
    // else.
    ASSERT_NE(sof, 0u);
    std::vector<uint8_t> jpegHuge = jpeg;
    jpegHuge[sof + 5] = 0xFF; // 65535 rows
    jpegHuge[sof + 6] = 0xFF;
    jpegHuge[sof + 7] = 0xFF; // 65535 columns
    jpegHuge[sof + 8] = 0xFF;
    std::vector<uint8_t> jpegOddSampling = jpeg; // components 1: 3 x 1, then 2 x 1: 3 is not a multiple of 2
    // A sampling byte holds the horizontal factor in its high half and the vertical one in its low
    // half. The first component's is at 11 from the marker, the next one's 3 bytes later.
    jpegOddSampling[sof + 11] = 0x31;
    jpegOddSampling[sof + 14] = 0x21;
    std::vector<uint8_t> jpegTwoFrames = jpeg;
    // The stored length counts its own two bytes but not the marker's, hence the 2 added below.
    // With three components it is 17, and 19 bytes are copied.
    const std::size_t sofLength = std::size_t(jpeg[sof + 2]) << 8 | jpeg[sof + 3];
    jpegTwoFrames.insert(jpegTwoFrames.begin() + std::ptrdiff_t(sof), jpeg.begin() + std::ptrdiff_t(sof),
                         jpeg.begin() + std::ptrdiff_t(sof + 2 + sofLength));
    std::vector<uint8_t> jpegLossless = jpeg;
    // Only the marker changes, from a baseline frame to a lossless one.
    jpegLossless[sof + 1] = 0xC3;
    std::vector<uint8_t> jpegManyCodes = jpeg; // a Huffman table of more codes than it may hold
    const std::size_t dht = jpegMarker(jpeg, 0xC4);
    ASSERT_NE(dht, 0u);
    // The 16 counts of codes per length start 5 bytes after the marker. They become 2, 4, 8 and so
    // on to 128, then 255: 509 codes in all, where a table holds at most 256.
    for (std::size_t i = 0; i < 16; ++i) jpegManyCodes[dht + 5 + i] = i < 8 ? uint8_t(std::min<std::size_t>(2u << i, 255)) : 0;
    std::vector<uint8_t> jpegUndefinedTable = jpeg; // a scan naming Huffman tables never defined
    const std::size_t sos = jpegMarker(jpeg, 0xDA);
    ASSERT_NE(sos, 0u);
    // The first component's table byte: DC table 3 in the high half, AC table 3 in the low half.
    jpegUndefinedTable[sos + 6] = 0x33;
    std::vector<uint8_t> jpegNoEnd = jpeg;
    // The end marker is the last two bytes, FF D9. The length stays the same, so this differs from
    // the file that lost its last byte.
    jpegNoEnd[jpeg.size() - 1] = 0x00;

    std::vector<uint8_t> gifHuge = gif;
    // Bytes 6 to 9 are the width and height of the whole screen; the image inside still says 40 x
    // 30.
    gifHuge[6] = gifHuge[7] = gifHuge[8] = gifHuge[9] = 0xFF;

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // The last 12 bytes of a PNG are its whole end chunk, and the first 13 of a GIF are its
    // signature and screen description, before any colour.
    const std::vector<Case> cases = {
        {"png cut short", cut(png, 20)},
        {"png without its end", cut(png, 12)},
        {"png of 60000 x 60000", pngHuge},
        {"png of depth 7", pngDepth},
        {"png palette of 16 bits", pngPaletteDeep},
        {"png without its header first", pngNoIhdr},
        {"png with an empty data chunk", pngEmptyData},
        {"png with a chunk longer than the file", pngLongChunk},
        {"png signature only", cut(png, png.size() - 8)},
        {"jpeg cut short", cut(jpeg, 40)},
        {"jpeg without its last byte", cut(jpeg, 1)},
        {"jpeg of 65535 x 65535", jpegHuge},
        {"jpeg sampling that does not divide", jpegOddSampling},
        {"jpeg with a second frame header", jpegTwoFrames},
        {"jpeg lossless", jpegLossless},
        {"jpeg without an end marker", jpegNoEnd},
        {"jpeg with a Huffman table past 256 codes", jpegManyCodes},
        {"jpeg with a scan naming undefined tables", jpegUndefinedTable},
        {"jpeg of its first bytes", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3)},
        {"gif cut short", cut(gif, 30)},
        {"gif of 65535 x 65535", gifHuge},
        {"gif header only", std::vector<uint8_t>(gif.begin(), gif.begin() + 13)},
        {"nothing", {}},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which file was
    // accepted.
    for (const Case& c : cases) EXPECT_FALSE(decodePicture(c.file)) << c.what;
}

TEST(PictureDecoders, TheCallersLimitHoldsForEveryFormat) {
    const enc::Rgb p = enc::Rgb::of(40, 30, pattern);
    for (const std::vector<uint8_t>& file : {enc::png(p), enc::jpeg(p), enc::gif(40, 30, std::vector<uint8_t>(1200, 1), {0, 0xFFFFFF}),
                                             bmp_fixture::trueColour("24-bit", 40, 30, 24).file}) {
        // The limit counts pixels and includes its own value: 40 x 30 is 1200, which passes at
        // 1200 and fails at 1199.
        EXPECT_TRUE(decodePicture(file, 1200));
        EXPECT_FALSE(decodePicture(file, 1199));
    }
}

} // namespace
} // namespace lumio

namespace lumio {
namespace {

// Files of other encoders (progressive and subsampled JPEG, grey JPEG,
// 16-bit grey, palette and RGBA PNG, GIF) pass our checks and decode.
TEST(PictureDecoders, TheFuzzSeedsOfOtherEncodersDecode) {
    const std::filesystem::path seeds = std::filesystem::path(LUMIO_SOURCE_DIR) / "fuzz" / "seeds" / "picture";
    int decoded = 0;
    // Each entry directly in the folder is read as a picture, so a seed added there must decode or
    // this test fails.
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        const std::vector<uint8_t> file = image_test::readAll(entry.path().string());
        const std::optional<Dib> dib = decodePicture(file);
        EXPECT_TRUE(dib) << entry.path().filename();
        decoded += dib.has_value();
    }
    // An emptied folder would pass the loop without checking anything; this lower bound catches
    // that.
    EXPECT_GE(decoded, 10);
}

} // namespace
} // namespace lumio

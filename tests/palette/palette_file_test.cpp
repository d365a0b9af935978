/*
 * Writes and reads palette files in a scratch folder and checks both the bytes on disk and the
 * palette in memory. Two forms are read: one with a magic number, a byte count and four-byte
 * entries, and a plain one of 256 three-byte colours, which is resampled to the 236 entries. Both
 * functions return 1 on success and 0 on failure, and a failed read must leave the palette as it
 * was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "palette/custom_palette.h"

namespace lumio {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class PaletteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named after the test keeps tests that run in parallel apart, and clearing it
        // first removes what an aborted run left behind.
        dir = fs::path(::testing::TempDir()) /
              ("palette_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int i = 0; i < gfx::kLogicalEntries; ++i)
            palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 1};
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const Bytes& bytes) {
        const fs::path p = dir / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    static Bytes read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Stream buffer iterators take the bytes as they are; formatted reading would skip
        // whitespace values.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    PaletteEntries palette{};
};

TEST_F(PaletteFileTest, WritesTheMagicCountAndEntriesAndReadsThemBack) {
    const fs::path p = dir / "Scratch.PAL";
    ASSERT_EQ(WritePaletteFile(p, palette), 1);
    const Bytes bytes = read(p);
    // 8 header bytes and 236 * 4 entry bytes. The count is in bytes, low byte first: B0 03 is
    // 0x3B0 = 944.
    ASSERT_EQ(bytes.size(), 952u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0x00, 0x42, 0x00, 0x42, 0xB0, 0x03, 0x00, 0x00}));
    EXPECT_EQ(Bytes(bytes.begin() + 8 + 4 * 7, bytes.begin() + 8 + 4 * 8), (Bytes{7, 248, 21, 1}));

    PaletteEntries back{};
    ASSERT_EQ(ReadPaletteFile(p, back), 1);
    EXPECT_EQ(back, palette);
}

TEST_F(PaletteFileTest, WritingReplacesAnOldFileAndLeavesNoTemporaryBehind) {
    // Longer than the new file, so old bytes left at the end would show in the size.
    const fs::path p = write("Old.PAL", Bytes(3000, 0xEE));
    ASSERT_EQ(WritePaletteFile(p, palette), 1);
    EXPECT_EQ(fs::file_size(p), 952u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PaletteFileTest, WritingIntoAMissingFolderFailsCleanly) {
    EXPECT_EQ(WritePaletteFile(dir / "no such folder" / "x.PAL", palette), 0);
    EXPECT_EQ(WritePaletteFile(fs::path(), palette), 0);
}

TEST_F(PaletteFileTest, PlainFormMapsThirdFirstSecondBytesTimesFour) {
    Bytes bytes(768);
    // Values up to 60 stay below 256 when multiplied by 4, so the one byte set below is the only
    // product that overflows.
    for (std::size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<uint8_t>(j % 61);
    bytes[3 * 253 + 2] = 0x45; // beyond 6 bits: only the low 8 bits of the product stay
    ASSERT_EQ(ReadPaletteFile(write("plain.pal", bytes), palette), 1);

    for (int i : {0, 1, 118, 200, 235}) {
        // Spreads 256 triples over the entries: 118 takes triple 127 and 235 takes 60160 / 237 =
        // 253, so the last two triples are not used.
        const int k = 256 * i / 237;
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i].peRed, static_cast<uint8_t>(bytes[3 * k + 2] * 4));
        EXPECT_EQ(palette[i].peGreen, static_cast<uint8_t>(bytes[3 * k] * 4));
        EXPECT_EQ(palette[i].peBlue, static_cast<uint8_t>(bytes[3 * k + 1] * 4));
        EXPECT_EQ(palette[i].peFlags, 1);
    }
    EXPECT_EQ(palette[1].peRed, (5 % 61) * 4); // entry 1 takes triple 1
    EXPECT_EQ(palette[235].peRed, 0x14);        // triple 253: 0x45 * 4 = 0x114
}

TEST_F(PaletteFileTest, AShorterCountReplacesOnlyWhatItHolds) {
    // The count of 8 bytes covers two entries; entry 2 and those after it keep the colours from
    // SetUp.
    Bytes bytes{0x00, 0x42, 0x00, 0x42, 8, 0, 0, 0, 9, 8, 7, 1, 6, 5, 4, 1};
    ASSERT_EQ(ReadPaletteFile(write("short.pal", bytes), palette), 1);
    EXPECT_EQ(palette[0], (gfx::PaletteEntry{9, 8, 7, 1}));
    EXPECT_EQ(palette[1], (gfx::PaletteEntry{6, 5, 4, 1}));
    EXPECT_EQ(palette[2], (gfx::PaletteEntry{2, 253, 6, 1}));
}

TEST_F(PaletteFileTest, DamagedFilesAreRefusedAndThePaletteStays) {
    Bytes truncated{0x00, 0x42, 0x00, 0x42, 0xB0, 0x03, 0x00, 0x00};
    // The header promises 944 bytes, but only 492 follow it.
    truncated.resize(500, 0x11);
    // Sizes 767 and 769 stand on either side of the 768 bytes that mark the plain form.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"random100", Bytes(100, 0x42)},
        {"767", Bytes(767, 1)},
        {"769", Bytes(769, 1)},
        {"magic only", {0x00, 0x42, 0x00, 0x42}},
        {"magic and half a count", {0x00, 0x42, 0x00, 0x42, 0xB0, 0x03}},
        {"count beyond the end", truncated},
    };
    const PaletteEntries before = palette;
    for (const auto& c : cases) {
        EXPECT_EQ(ReadPaletteFile(write(c.name, c.bytes), palette), 0) << c.name;
        // Compared after each file, so a partial read is traced to the file that caused it.
        EXPECT_EQ(palette, before) << c.name;
    }
    EXPECT_EQ(ReadPaletteFile(dir / "missing.pal", palette), 0);
    EXPECT_EQ(ReadPaletteFile(fs::path(), palette), 0);
    EXPECT_EQ(palette, before);
}

} // namespace
} // namespace lumio

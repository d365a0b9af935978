/*
 * Checks how a mapped block is prepared, which depends on whether it existed before. A new one is
 * zeroed and stamped; an existing one with the right header keeps its contents and gets the
 * saver's version; any other header is refused. The blocks are plain arrays with a nonzero fill,
 * so that a wrongly cleared or kept byte shows.
 */
#include "platform/shared_memory.h"

#include <gtest/gtest.h>

#include <array>

namespace lumio {
namespace {

// A freshly mapped block in plain memory, holding whatever the section held.
struct Mapped {
    std::array<uint8_t, kSharedBlockSize> bytes{};
    explicit Mapped(uint8_t fill) { bytes.fill(fill); }
    // Each call gives a new view of the same bytes, so what one view writes the next one reads.
    SharedBlock view() { return SharedBlock(std::span<uint8_t, kSharedBlockSize>(bytes)); }
};

constexpr ProductVersion kVersion{2000, 1101};

TEST(SharedBlockOpen, FirstOpenerZeroesAndStampsLittleEndian) {
    Mapped m(0xAB);
    ASSERT_TRUE(prepareSharedBlock(m.view(), /*existed=*/false, kVersion));
    EXPECT_EQ(m.view().blockSize(), 5206);
    EXPECT_EQ(m.view().blockVersion(), 14);
    EXPECT_EQ(m.view().saverVersionMajor(), 2000);
    EXPECT_EQ(m.view().saverVersionMinor(), 1101);
    EXPECT_EQ(m.bytes[0], 0x56); // 5206 = 0x1456, low byte first
    EXPECT_EQ(m.bytes[1], 0x14);
    // Bytes 447 and 452 sit directly around the saver version at 448 to 451, and 5205 is the last
    // of the block.
    for (std::size_t off : {8u, 12u, 447u, 452u, 770u, 1076u, 5205u}) EXPECT_EQ(m.bytes[off], 0) << off;
}

TEST(SharedBlockOpen, LaterOpenerKeepsWhatThePublisherWrote) {
    Mapped m(0x11);
    m.view().stampSizeAndVersion();
    ASSERT_TRUE(prepareSharedBlock(m.view(), /*existed=*/true, kVersion));
    EXPECT_EQ(m.bytes[12], 0x11);
    EXPECT_EQ(m.bytes[770], 0x11);
    EXPECT_EQ(m.bytes[5205], 0x11);
    EXPECT_EQ(m.view().saverVersionMajor(), 2000);
}

TEST(SharedBlockOpen, IncompatibleBlockIsRefusedUntouched) {
    // Both numbers must match exactly: version 15 is refused like 13, and so is a header of zeros.
    const std::pair<int32_t, int32_t> headers[] = {{5206, 13}, {5206, 15}, {5200, 14}, {0, 0}};
    for (const auto& [size, version] : headers) {
        SCOPED_TRACE(testing::Message() << size << "/" << version);
        Mapped m(0x22);
        m.view().setBlockSize(size);
        m.view().setBlockVersion(version);
        const auto before = m.bytes;
        EXPECT_FALSE(prepareSharedBlock(m.view(), /*existed=*/true, kVersion));
        EXPECT_EQ(m.bytes, before);
    }
    // A default view has no memory behind it, so even a first opener is refused.
    EXPECT_FALSE(prepareSharedBlock(SharedBlock(), /*existed=*/false, kVersion));
}

} // namespace
} // namespace lumio

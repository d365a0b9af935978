#include "platform/shared_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace lumio {
namespace {

// A block in plain memory, as the mapping would show it.
struct Block {
    alignas(8) std::array<std::byte, kSharedMemoryBytes> bytes{};
    SharedBytes span() { return SharedBytes(bytes); }
    uint32_t u32(std::size_t off) const {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint32_t>(bytes[off + i]);
        return v;
    }
    uint16_t u16(std::size_t off) const {
        return static_cast<uint16_t>(static_cast<uint32_t>(bytes[off]) | static_cast<uint32_t>(bytes[off + 1]) << 8);
    }
    void fill(std::byte b) { bytes.fill(b); }
    void header(uint32_t size, uint32_t version) {
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<std::byte>(size >> (8 * i));
            bytes[4 + i] = static_cast<std::byte>(version >> (8 * i));
        }
    }
};

constexpr ProductVersion kVersion{2000, 1101};

TEST(SharedBlock, FirstOpenerZeroesAndStampsLittleEndian) {
    Block b;
    b.fill(std::byte{0xAB}); // whatever the new section happened to hold
    ASSERT_TRUE(prepareSharedBlock(b.span(), /*existed=*/false, kVersion));
    EXPECT_EQ(b.u32(0), 5206u);
    EXPECT_EQ(b.u32(4), 14u);
    EXPECT_EQ(b.u16(448), 2000);
    EXPECT_EQ(b.u16(450), 1101);
    EXPECT_EQ(b.bytes[0], std::byte{0x56}); // 5206 = 0x1456, low byte first
    for (std::size_t off : {8u, 12u, 447u, 452u, 770u, 1076u, 5205u}) EXPECT_EQ(b.bytes[off], std::byte{0}) << off;
}

TEST(SharedBlock, LaterOpenerKeepsWhatThePublisherWrote) {
    Block b;
    b.fill(std::byte{0x11});
    b.header(5206, 14);
    ASSERT_TRUE(prepareSharedBlock(b.span(), /*existed=*/true, kVersion));
    EXPECT_EQ(b.bytes[12], std::byte{0x11});
    EXPECT_EQ(b.bytes[770], std::byte{0x11});
    EXPECT_EQ(b.bytes[5205], std::byte{0x11});
    EXPECT_EQ(b.u16(448), 2000);
}

TEST(SharedBlock, IncompatibleBlockIsRefusedUntouched) {
    const std::pair<uint32_t, uint32_t> headers[] = {{5206, 13}, {5206, 15}, {5200, 14}, {0, 0}};
    for (const auto& [size, version] : headers) {
        SCOPED_TRACE(testing::Message() << size << "/" << version);
        Block b;
        b.fill(std::byte{0x22});
        b.header(size, version);
        const Block before = b;
        EXPECT_FALSE(prepareSharedBlock(b.span(), /*existed=*/true, kVersion));
        EXPECT_EQ(b.bytes, before.bytes);
    }
}

} // namespace
} // namespace lumio

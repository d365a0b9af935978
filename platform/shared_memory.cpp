#include "platform/shared_memory.h"

#include <algorithm>
#include <cstring>

namespace lumio {

namespace {

// The block is little-endian and packed: fields are stored byte by byte.
void storeLe(SharedBytes b, std::size_t offset, uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) b[offset + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}
uint32_t loadLe32(SharedBytes b, std::size_t offset) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[offset + i]) << (8 * i);
    return v;
}

constexpr std::size_t kSizeOffset = 0;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kSaverMajorOffset = 448;
constexpr std::size_t kSaverMinorOffset = 450;

} // namespace

bool prepareSharedBlock(SharedBytes block, bool existed, ProductVersion saverVersion) {
    if (!existed) {
        std::fill(block.begin(), block.end(), std::byte{0});
    } else if (loadLe32(block, kSizeOffset) != kSharedMemoryBytes ||
               loadLe32(block, kVersionOffset) != static_cast<uint32_t>(kSharedMemoryVersion)) {
        return false;
    }
    storeLe(block, kVersionOffset, static_cast<uint32_t>(kSharedMemoryVersion), 4);
    storeLe(block, kSizeOffset, static_cast<uint32_t>(kSharedMemoryBytes), 4);
    storeLe(block, kSaverMajorOffset, static_cast<uint32_t>(saverVersion.major), 2);
    storeLe(block, kSaverMinorOffset, static_cast<uint32_t>(saverVersion.minor), 2);
    return true;
}

} // namespace lumio
